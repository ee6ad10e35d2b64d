#include "types/zlt_query.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "text/number.h"
#include "types/cells.h"

namespace tovi::types {
namespace {

// A generic value as Go's %v prints it: texts bare, lists "[a b]", objects "map[k:v]", null "<nil>".
void appendValue(std::string& out, const json::Generic& v) {
  if (v.isNull()) {
    out += "<nil>";
  } else if (v.isBool()) {
    out += v.asBool() ? "true" : "false";
  } else if (v.isNumber()) {
    out += text::shortestNumber(v.asNumber());
  } else if (v.isString()) {
    out += v.asString();
  } else if (v.isArray()) {
    out += '[';
    const char* separator = "";
    for (const json::Generic& item : v.asArray()) {
      out += std::exchange(separator, " ");
      appendValue(out, item);
    }
    out += ']';
  } else {
    out += "map[";
    const char* separator = "";
    for (const auto& [key, item] : v.asObject()) {
      out += std::exchange(separator, " ");
      out += key;
      out += ':';
      appendValue(out, item);
    }
    out += ']';
  }
}

std::string valueText(const json::Generic& v) {
  std::string out;
  appendValue(out, v);
  return out;
}

std::optional<JSONObject> asObject(const json::Generic& v) {
  if (!v.isObject()) return std::nullopt;
  return JSONObject(v.asObject().begin(), v.asObject().end());
}

}  // namespace

std::string mapStr(const JSONObject& object, std::string_view key) {
  const auto it = object.find(std::string(key));
  if (it == object.end() || it->second.isNull()) return "-";
  const json::Generic& v = it->second;
  // Ids and counts arrive as JSON numbers; they print without a fraction.
  if (v.isNumber()) {
    const double x = v.asNumber();
    if (x == std::trunc(x) && x >= -0x1p63 && x < 0x1p63) return std::to_string(static_cast<std::int64_t>(x));
  }
  std::string text = valueText(v);
  return text.empty() ? "-" : text;
}

std::optional<JSONObject> mapSub(const JSONObject& object, std::string_view key) {
  const auto it = object.find(std::string(key));
  if (it == object.end()) return std::nullopt;
  return asObject(it->second);
}

std::string fmtLayer1Dim(const json::Generic& value) {
  const std::optional<JSONObject> entry = asObject(value);
  if (!entry) return valueText(value);
  std::string score = mapStr(*entry, "score");
  const std::string role = mapStr(*entry, "role");
  const std::string confidence = mapStr(*entry, "confidence");
  if (role == "-" && confidence == "-") return score;
  return fmt::format("{} ({}, conf {})", score, role, confidence);
}

output::TableData ZLTStats::tableRows() const {
  output::TableData table{{"Metric", "Value"},
                          {{"total_profiles", std::to_string(totalProfiles)},
                           {"distinct_profiles", std::to_string(distinctProfiles)}}};
  for (const auto& [source, influence] : influenceSummary) {
    table.rows.push_back({"influence." + source, fmt::format("n={}, avg_score={:.2f}", influence.n, influence.avgScore)});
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
  for (const char* key : {"canonical_id", "source_uid", "display_name", "model_tag", "language", "data_quality",
                          "source_platform"}) {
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
                            fmt::format("{:.2f}", d.stdDev), fmt::format("{:.2f}", d.min), fmt::format("{:.2f}", d.max)});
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
