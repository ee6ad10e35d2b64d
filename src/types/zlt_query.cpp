#include "types/zlt_query.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "text/number.h"
#include "types/cells.h"

namespace tovi::types {
namespace {

// A generic value as Go's %v prints it: texts bare, lists "[a b]", objects "map[k:v]" with their
// keys sorted, null "<nil>", numbers in their shortest form but for integer literals a double
// would change, which keep their digits (an id fed back must name the same thing).
class ValueText : public json::SortedVisitor {
 public:
  std::string text;

  void scalar(const json::Value& v) override {
    separate();
    if (v.isNull()) {
      text += "<nil>";
    } else if (v.isBool()) {
      text += v.asBool() ? "true" : "false";
    } else if (v.isString()) {
      text += v.asString();
    } else {
      text += v.isInexactInteger() ? std::string(v.raw()) : text::shortestNumber(v.asDouble());
    }
  }
  void beginArray(std::size_t) override { open("["); }
  void endArray() override { close(); }
  void beginObject(std::size_t) override { open("map["); }
  void key(std::string_view name) override {
    separate();
    text += name;
    text += ':';
    afterKey_ = true;
  }
  void endObject() override { close(); }

 private:
  // A blank between the items of a list or the members of an object, none after a key.
  void separate() {
    if (!std::exchange(afterKey_, false) && !std::exchange(first_, false)) text += ' ';
  }
  void open(std::string_view bracket) {
    separate();
    text += bracket;
    first_ = true;
  }
  void close() {
    text += ']';
    first_ = false;
  }

  bool first_ = true;
  bool afterKey_ = false;
};

std::string valueText(const json::Value& v) {
  ValueText out;
  json::walkSorted(v, out);
  return std::move(out.text);
}

// The cell text of one member of a generic object: "-" when missing or null, a whole number
// in decimal, anything else as Go's %v prints it ("-" for an empty text); an integer literal
// that a double would change keeps its digits, here and inside lists and objects.
std::string mapStr(const JSONObject& object, std::string_view key) {
  const auto it = object.find(std::string(key));
  if (it == object.end() || it->second.isNull()) return "-";
  const json::Value& v = it->second.value();
  // Ids and counts arrive as JSON numbers; they print without a fraction.
  if (v.isNumber() && !v.isInexactInteger()) {
    const double x = v.asDouble();
    if (x == std::trunc(x) && x >= -0x1p63 && x < 0x1p63) return std::to_string(static_cast<std::int64_t>(x));
  }
  std::string text = valueText(v);
  return text.empty() ? "-" : text;
}

// The member when it is itself an object.
std::optional<JSONObject> mapSub(const JSONObject& object, std::string_view key) {
  const auto it = object.find(std::string(key));
  if (it == object.end() || !it->second.isObject()) return std::nullopt;
  return it->second.members();
}

// One Layer-1 entry: "score (role, conf confidence)" for an object, the score alone when it
// has neither role nor confidence; another value as %v prints it.
std::string fmtLayer1Dim(const json::Generic& value) {
  if (!value.isObject()) return valueText(value.value());
  const JSONObject entry = value.members();
  std::string score = mapStr(entry, "score");
  const std::string role = mapStr(entry, "role");
  const std::string confidence = mapStr(entry, "confidence");
  if (role == "-" && confidence == "-") return score;
  return fmt::format("{} ({}, conf {})", score, role, confidence);
}

}  // namespace

output::TableData ZLTStats::tableRows() const {
  output::TableData table{
      {"Metric", "Value"},
      {{"total_profiles", std::to_string(totalProfiles)}, {"distinct_profiles", std::to_string(distinctProfiles)}}};
  for (const auto& [source, influence] : influenceSummary) {
    table.rows.push_back(
        {"influence." + source, fmt::format("n={}, avg_score={:.2f}", influence.n, influence.avgScore)});
  }
  if (!countSemantics.empty()) table.rows.push_back({"count_semantics", countSemantics});
  return table;
}

output::TableData ZLTProfileDetail::tableRows() const {
  static const std::vector<std::optional<JSONObject>> none;
  const auto& found = profiles ? *profiles : none;
  if (found.empty()) return keyValueTable({{"profiles", "(none)"}});
  if (found.size() > 1) {
    return listTable({"model_tag", "canonical_id", "display_name", "language", "quality", "source"}, found,
                     [](const std::optional<JSONObject>& item) {
                       const JSONObject p = item.value_or(JSONObject{});
                       return std::vector<std::string>{mapStr(p, "model_tag"),    mapStr(p, "canonical_id"),
                                                       mapStr(p, "display_name"), mapStr(p, "language"),
                                                       mapStr(p, "data_quality"), mapStr(p, "source_platform")};
                     });
  }
  const JSONObject profile = found.front().value_or(JSONObject{});
  std::vector<std::pair<std::string, std::string>> rows;
  for (const char* key :
       {"canonical_id", "source_uid", "display_name", "model_tag", "language", "data_quality", "source_platform"}) {
    rows.emplace_back(key, mapStr(profile, key));
  }
  if (const auto metadata = mapSub(profile, "metadata")) {
    for (const char* key : {"total_playtime_hours", "games_reviewed", "influence_score"}) {
      rows.emplace_back(key, mapStr(*metadata, key));
    }
  }
  if (const auto layer1 = mapSub(profile, "layer1")) {
    for (const auto& [dimension, entry] : *layer1) rows.emplace_back("layer1." + dimension, fmtLayer1Dim(entry));
  }
  return keyValueTable(std::move(rows));
}

output::TableData ZLTProfileSearchResponse::tableRows() const {
  return listTable({"source_uid", "canonical_id", "display_name", "source", "model", "language", "quality"}, profiles,
                   [](const ZLTProfileSummary& p) {
                     return std::vector<std::string>{dashIfEmpty({p.sourceUID, p.userID}),
                                                     std::to_string(p.canonicalID),
                                                     dashIfEmpty({p.displayName}),
                                                     dashIfEmpty({p.sourcePlatform}),
                                                     p.modelTag,
                                                     p.language,
                                                     dashIfEmpty({p.dataQuality})};
                   });
}

output::TableData ZLTDimensionStats::tableRows() const {
  output::TableData table{{"tier", "dimension", "n", "mean", "std", "min", "max"}, {}};
  auto addTier = [&table](const std::string& tier, const ZLTDimensionMap& dimensions) {
    for (const auto& [name, d] : dimensions) {
      table.rows.push_back({tier, name, std::to_string(d.n), fmt::format("{:.2f}", d.mean),
                            fmt::format("{:.2f}", d.stdDev), fmt::format("{:.2f}", d.min),
                            fmt::format("{:.2f}", d.max)});
    }
  };
  if (overall) addTier("overall", *overall);
  if (byTier) {
    for (const auto& [tier, dimensions] : *byTier) {
      if (dimensions) addTier(tier, *dimensions);
    }
  }
  return table;
}

}  // namespace tovi::types
