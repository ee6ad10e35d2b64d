/*
 * Turns a panel command's flags into body members and query values, copying only flags the user
 * changed, and checks integer flags against their bounds. It parses --layer1-min entries,
 * accepting only a fixed list of sixteen dimension names and scores from 1 to 10. It then merges
 * them over any "layer1_min" object already in the body, so a request file's bounds survive unless
 * the flag names the same dimension.
 */
#include "commands/zlt/request_flags.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "errors/errors.h"
#include "json/json.h"
#include "text/duration.h"
#include "text/number.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace tovi::zlt {
namespace {

// These are the only names collectLayer1Min accepts; a name is compared exactly after trimming, so
// any difference in case or spelling is rejected.
constexpr std::array<std::string_view, 16> kLayer1Dimensions = {
    "complexity_preference", "challenge_seeking",      "narrative_appreciation", "immersion_seeking",
    "social_orientation",    "expression_drive",       "fairness_sensitivity",   "mastery_orientation",
    "exploration_curiosity", "progression_drive",      "replayability_drive",    "sandbox_freedom",
    "sensory_appreciation",  "aesthetic_appreciation", "value_consciousness",    "technical_sensitivity",
};

// An empty key falls back to the flag name, e.g. setInt(body, cmd, "limit") writes the member
// "limit".
std::string keyFor(std::string_view flag, std::string_view key) { return std::string(key.empty() ? flag : key); }

// The flag as the user set it; nullptr when it was not set (or is not declared).
const cli::Flag* setFlag(const cli::Command& cmd, std::string_view flag) {
  const cli::Flag* f = cmd.lookupFlag(flag);
  // An undeclared flag and a declared flag left at its default both count as not set, so callers
  // skip them instead of failing.
  return f != nullptr && f->changed ? f : nullptr;
}

// A score is read the way a number flag's value is, with the same error texts.
double parseScore(std::string_view text) {
  // A throwaway Float flag reuses the flag parser, so text such as "high" throws there, and
  // collectLayer1Min wraps that error.
  cli::Flag number;
  number.kind = cli::FlagKind::Float;
  number.set(text);
  return std::get<double>(number.value);
}

// Renders any flag value as text for a query: floats in their shortest form, durations through
// formatDuration, and lists as "[a,b]".
std::string valueText(const cli::FlagValue& value) {
  struct Visitor {
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return text::shortestNumber(v); }
    std::string operator()(std::chrono::nanoseconds v) const { return text::formatDuration(v); }
    std::string operator()(const std::vector<std::string>& v) const { return fmt::format("[{}]", fmt::join(v, ",")); }
    std::string operator()(const std::vector<std::int64_t>& v) const { return fmt::format("[{}]", fmt::join(v, ",")); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace

void setStr(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), std::string_view(cmd.getString(flag)));
}

void setInt(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getInt64(flag));
}

void setFloat(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getFloat(flag));
}

void setBool(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (const cli::Flag* f = setFlag(cmd, flag)) {
    const bool* value = std::get_if<bool>(&f->value);
    // The member is true only for a switch holding true; a set flag of any other kind sends false
    // rather than failing.
    body.set(keyFor(flag, key), f->kind == cli::FlagKind::Bool && value != nullptr && *value);
  }
}

void setIntSlice(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getIntList(flag));
}

void setStringSlice(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getStringList(flag));
}

void setStringArray(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  // The same as setStringSlice under another name.
  setStringSlice(body, cmd, flag, key);
}

void setQueryIf(client::Query& query, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  // Assigning replaces any values already under the key with this single text value.
  if (const cli::Flag* f = setFlag(cmd, flag)) query[keyFor(flag, key)] = {valueText(f->value)};
}

void checkIntRange(const cli::Command& cmd, std::string_view flag, std::int64_t lowest, std::int64_t highest) {
  // An unset flag is never checked, even when its default lies outside the range.
  if (!setFlag(cmd, flag)) return;
  const std::int64_t value = cmd.getInt64(flag);
  // Both bounds are inclusive: with [1, 200], 200 passes and 201 fails with "--limit must be in
  // [1, 200], got 201".
  if (value < lowest || value > highest) {
    throw errors::Error(fmt::format("--{} must be in [{}, {}], got {}", flag, lowest, highest, value));
  }
}

void checkIntMin(const cli::Command& cmd, std::string_view flag, std::int64_t minimum) {
  if (!setFlag(cmd, flag)) return;
  const std::int64_t value = cmd.getInt64(flag);
  // The minimum itself passes.
  if (value < minimum) throw errors::Error(fmt::format("--{} must be >= {}, got {}", flag, minimum, value));
}

void addLayer1MinFlags(cli::Command& cmd) {
  cmd.flags().addTextList("layer1-min", '\0', {},
                          "Layer-1 lower bounds as dim=score (1-10); repeatable or comma-separated, e.g. "
                          "--layer1-min narrative_appreciation=7,challenge_seeking=6");
}

Layer1Min collectLayer1Min(const cli::Command& cmd) {
  Layer1Min minimums;
  // Without the flag the map stays empty, and applyLayer1Min then leaves the body untouched.
  if (!setFlag(cmd, "layer1-min")) return minimums;
  for (const std::string& raw : cmd.getStringList("layer1-min")) {
    const std::string_view entry = text::trimSpace(raw);
    // An entry that is empty after trimming is skipped rather than rejected.
    if (entry.empty()) continue;
    // The entry splits at the first '=', so "a=b=c" gives the score text "b=c", which fails to
    // parse.
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      throw errors::Error(fmt::format("invalid --layer1-min entry {}: want dim=score", text::quote(entry)));
    }
    const std::string dimension(text::trimSpace(entry.substr(0, eq)));
    if (std::find(kLayer1Dimensions.begin(), kLayer1Dimensions.end(), dimension) == kLayer1Dimensions.end()) {
      throw errors::Error(
          fmt::format("invalid --layer1-min dimension {} (not one of the 16 Layer-1 dims)", text::quote(dimension)));
    }
    // This prefix is shared by the parse error and the range error of the same entry.
    const std::string context = "invalid --layer1-min score for " + text::quote(dimension);
    double score = 0;
    try {
      score = parseScore(text::trimSpace(entry.substr(eq + 1)));
    } catch (const std::exception&) {
      errors::rethrowWrapped(context);
    }
    // Written as a negated range so that a NaN score, which fails both comparisons, is rejected
    // too; e.g. 0.5 gives "...: must be in [1, 10], got 0.5".
    if (!(score >= 1 && score <= 10)) {
      throw errors::Error(fmt::format("{}: must be in [{}, {}], got {}", context, text::shortestNumber(1),
                                      text::shortestNumber(10), text::shortestNumber(score)));
    }
    // A later entry for the same dimension overwrites an earlier one:
    // "narrative_appreciation=7,narrative_appreciation=8" keeps 8.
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
    // insert_or_assign keeps the last value of a key repeated in the file; keys that are not
    // Layer-1 dimensions pass through unchecked.
    for (const json::Member m : doc.root().members()) merged.insert_or_assign(std::string(m.key), m.value.raw());
  }
  // Flag scores replace the file's text for the same dimension and are written as JSON numbers.
  for (const auto& [dimension, score] : minimums) merged[dimension] = json::formatFloatJSON(score);
  std::string object;
  json::Writer w(object);
  w.beginObject();
  // The std::map orders keys alphabetically, so a file's {"b":5,"a":3} with the flag a=7 becomes
  // {"a":7,"b":5}, and the file's own values keep their raw text.
  for (const auto& [key, value] : merged) {
    w.key(key);
    w.rawValue(value);
  }
  w.endObject();
  body.setRaw("layer1_min", std::move(object));
}

}  // namespace tovi::zlt
