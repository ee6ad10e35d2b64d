// The research panel's records for pool statistics, profile look-up and search, and dimension statistics.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/bind.h"
#include "json/raw.h"
#include "output/table_data.h"
#include "types/zlt_types.h"

namespace tovi::types {

// One source's number of profiles and their average influence score.
struct ZLTSourceInfluence {
  std::int64_t n = 0;
  double avgScore = 0;

  static constexpr char typeName[] = "types.ZLTSourceInfluence";
  // The JSON key for avgScore is "avg_score"; the stats table prints it to two decimals, so 0.456
  // shows as "0.46".
  static constexpr auto fields = std::make_tuple(json::field("n", &ZLTSourceInfluence::n),
                                                 json::field("avg_score", &ZLTSourceInfluence::avgScore));
};

// The pool overview.
struct ZLTStats {
  std::int64_t totalProfiles = 0;
  std::int64_t distinctProfiles = 0;
  // Marked omitEmpty, and the table adds its count_semantics row only when this text is non-empty.
  std::string countSemantics;
  // A std::map, so the table's influence rows come in source-name order, each labelled
  // "influence.<source>" with text such as "n=12, avg_score=0.75".
  std::map<std::string, ZLTSourceInfluence> influenceSummary;  // by source name

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTStats";
  static constexpr auto fields =
      std::make_tuple(json::field("total_profiles", &ZLTStats::totalProfiles),
                      json::field("distinct_profiles", &ZLTStats::distinctProfiles),
                      json::field("count_semantics", &ZLTStats::countSemantics, json::omitEmpty),
                      json::field("influence_summary", &ZLTStats::influenceSummary, json::omitEmpty));
};

// The profile look-up: each profile as the service sends it.
struct ZLTProfileDetail {
  // Two levels of null: the whole list may be absent and each entry may be null, and the table
  // reads a null entry as an empty object, so all its cells become "-". No entries give one
  // "(none)" row, several give a list, and exactly one gives a label/value view with its metadata
  // and layer1 rows.
  std::optional<std::vector<std::optional<JSONObject>>> profiles;
  // Not shown in the table.
  std::int64_t total = 0;

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTProfileDetail";
  static constexpr auto fields = std::make_tuple(json::field("profiles", &ZLTProfileDetail::profiles),
                                                 json::field("total", &ZLTProfileDetail::total));
};

// One hit of the profile search.
struct ZLTProfileSummary {
  std::string userID;
  // Read from the JSON key "_steamid"; not shown in the table.
  std::string steamID;
  // The search table shows this, falling back to userID and then to "-".
  std::string sourceUID;
  // Printed in the table even when 0, while its JSON field is marked omitEmpty.
  std::int64_t canonicalID = 0;
  std::int64_t personID = 0;
  std::string displayName;
  std::string sourcePlatform;
  // This and the other json::Raw members hold JSON text and are not shown in the table.
  json::Raw sourcePlatforms;
  std::string modelTag;
  std::string language;
  std::string genre;
  std::string dataQuality;  // S, A, B or C
  std::string summary;
  json::Raw layer1;
  json::Raw metadata;
  json::Raw platformAccounts;

  static constexpr char typeName[] = "types.ZLTProfileSummary";
  // user_id, model_tag and language are the only members bound without omitEmpty.
  static constexpr auto fields = std::make_tuple(
      json::field("user_id", &ZLTProfileSummary::userID),
      json::field("_steamid", &ZLTProfileSummary::steamID, json::omitEmpty),
      json::field("source_uid", &ZLTProfileSummary::sourceUID, json::omitEmpty),
      json::field("canonical_id", &ZLTProfileSummary::canonicalID, json::omitEmpty),
      json::field("person_id", &ZLTProfileSummary::personID, json::omitEmpty),
      json::field("display_name", &ZLTProfileSummary::displayName, json::omitEmpty),
      json::field("source_platform", &ZLTProfileSummary::sourcePlatform, json::omitEmpty),
      json::field("source_platforms", &ZLTProfileSummary::sourcePlatforms, json::omitEmpty),
      json::field("model_tag", &ZLTProfileSummary::modelTag), json::field("language", &ZLTProfileSummary::language),
      json::field("genre", &ZLTProfileSummary::genre, json::omitEmpty),
      json::field("data_quality", &ZLTProfileSummary::dataQuality, json::omitEmpty),
      json::field("summary", &ZLTProfileSummary::summary, json::omitEmpty),
      json::field("layer1", &ZLTProfileSummary::layer1, json::omitEmpty),
      json::field("metadata", &ZLTProfileSummary::metadata, json::omitEmpty),
      json::field("platform_accounts", &ZLTProfileSummary::platformAccounts, json::omitEmpty));
};

// Only profiles reach the table, one row per hit; the total, filtered total and paging figures are
// not shown there.
struct ZLTProfileSearchResponse {
  std::optional<std::vector<ZLTProfileSummary>> profiles;
  std::int64_t total = 0;
  std::int64_t filteredTotal = 0;
  std::int64_t limit = 0;
  std::int64_t offset = 0;

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTProfileSearchResponse";
  static constexpr auto fields =
      std::make_tuple(json::field("profiles", &ZLTProfileSearchResponse::profiles),
                      json::field("total", &ZLTProfileSearchResponse::total),
                      json::field("filtered_total", &ZLTProfileSearchResponse::filteredTotal),
                      json::field("limit", &ZLTProfileSearchResponse::limit, json::omitEmpty),
                      json::field("offset", &ZLTProfileSearchResponse::offset, json::omitEmpty));
};

// Statistics of one Layer-1 dimension.
struct ZLTDimensionLayer {
  std::int64_t n = 0;
  double mean = 0;
  // Bound to the JSON key "std".
  double stdDev = 0;
  double min = 0;
  double max = 0;

  static constexpr char typeName[] = "types.ZLTDimensionLayer";
  static constexpr auto fields =
      std::make_tuple(json::field("n", &ZLTDimensionLayer::n), json::field("mean", &ZLTDimensionLayer::mean),
                      json::field("std", &ZLTDimensionLayer::stdDev), json::field("min", &ZLTDimensionLayer::min),
                      json::field("max", &ZLTDimensionLayer::max));
};

// Dimension name → its statistics.
using ZLTDimensionMap = std::map<std::string, ZLTDimensionLayer>;

// The table lists the overall map first under the tier "overall", then each tier in name order,
// skipping tiers whose map is null; totalProfiles is not shown, and every statistic prints to two
// decimals.
struct ZLTDimensionStats {
  std::int64_t totalProfiles = 0;
  std::optional<ZLTDimensionMap> overall;
  // Both the map and each tier's entry may be null.
  std::optional<std::map<std::string, std::optional<ZLTDimensionMap>>> byTier;  // by tier name

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTDimensionStats";
  static constexpr auto fields = std::make_tuple(json::field("total_profiles", &ZLTDimensionStats::totalProfiles),
                                                 json::field("overall", &ZLTDimensionStats::overall),
                                                 json::field("by_tier", &ZLTDimensionStats::byTier));
};

}  // namespace tovi::types
