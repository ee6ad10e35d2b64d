/*
 * Parses the repeatable --layer1-min flag's dim=score entries, checking each dimension against the
 * sixteen known names and each score against [1, 10]. applyLayer1Min then merges these scores into
 * the body's layer1_min object. Entries a request file already put there are kept, while the
 * flag's scores replace entries with the same key. The merged object is written back as raw JSON
 * with its keys in sorted order.
 */
#include "commands/zlt/layer1_min.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "cliutil/param.h"
#include "errors/errors.h"
#include "json/float_format.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
#include "text/number.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace tovi::commands::zlt {
namespace {

// The sixteen dimension names an entry may use; any other name is rejected.
constexpr std::array<std::string_view, 16> kLayer1Dimensions = {
    "complexity_preference", "challenge_seeking",      "narrative_appreciation", "immersion_seeking",
    "social_orientation",    "expression_drive",       "fairness_sensitivity",   "mastery_orientation",
    "exploration_curiosity", "progression_drive",      "replayability_drive",    "sandbox_freedom",
    "sensory_appreciation",  "aesthetic_appreciation", "value_consciousness",    "technical_sensitivity",
};

// A score is read the way a number flag's value is, with the same error texts.
double parseScore(std::string_view text) {
  // A throwaway Float flag is used, so a bad score fails with the same messages as a number flag.
  cli::Flag number;
  number.kind = cli::FlagKind::Float;
  number.set(text);
  return std::get<double>(number.value);
}

}  // namespace

Layer1Min collectLayer1Min(const cli::Command& cmd) {
  Layer1Min minimums;
  const auto entries = cliutil::rowValue<std::vector<std::string>>(cmd, kLayer1MinParam);
  // An unset flag yields an empty map, and applyLayer1Min then leaves the body untouched.
  if (!entries.changed) return minimums;
  for (const std::string& raw : entries.value) {
    const std::string_view entry = text::trimSpace(raw);
    // Blank entries are skipped rather than rejected.
    if (entry.empty()) continue;
    // The split is at the first '=': " challenge_seeking = 7.5 " gives challenge_seeking and 7.5
    // after trimming.
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      throw errors::Error(fmt::format("invalid --layer1-min entry {}: want dim=score", text::quote(entry)));
    }
    const std::string dimension(text::trimSpace(entry.substr(0, eq)));
    if (std::find(kLayer1Dimensions.begin(), kLayer1Dimensions.end(), dimension) == kLayer1Dimensions.end()) {
      throw errors::Error(
          fmt::format("invalid --layer1-min dimension {} (not one of the 16 Layer-1 dims)", text::quote(dimension)));
    }
    const std::string context = "invalid --layer1-min score for " + text::quote(dimension);
    double score = 0;
    try {
      score = parseScore(text::trimSpace(entry.substr(eq + 1)));
    } catch (const std::exception&) {
      // The parse error is rethrown with the dimension named as context.
      errors::rethrowWrapped(context);
    }
    // The negated test also rejects NaN; 0.5 or 11 fails with "must be in [1, 10]".
    if (!(score >= 1 && score <= 10)) {
      throw errors::Error(fmt::format("{}: must be in [{}, {}], got {}", context, text::shortestNumber(1),
                                      text::shortestNumber(10), text::shortestNumber(score)));
    }
    // A repeated dimension keeps its last score.
    minimums[dimension] = score;
  }
  return minimums;
}

void applyLayer1Min(client::Body& body, const cli::Command& cmd) {
  const Layer1Min minimums = collectLayer1Min(cmd);
  if (minimums.empty()) return;
  // Member texts by key: the request file's entries first, then the flag's over them.
  std::map<std::string, std::string> merged;
  if (const std::string* existing = body.raw("layer1_min")) {
    const json::Document doc = json::parse(*existing);
    // Existing values are kept as raw JSON text and are not re-parsed.
    for (const json::Member m : doc.root().members()) merged.insert_or_assign(std::string(m.key), m.value.raw());
  }
  // Flag scores overwrite request-file entries with the same key, formatted as JSON numbers.
  for (const auto& [dimension, score] : minimums) merged[dimension] = json::formatFloatJSON(score);
  std::string object;
  json::Writer w(object);
  w.beginObject();
  // merged is a std::map, so the keys come out sorted.
  for (const auto& [key, value] : merged) {
    w.key(key);
    w.rawValue(value);
  }
  w.endObject();
  body.setRaw("layer1_min", std::move(object));
}

}  // namespace tovi::commands::zlt
