// The panel's pool, profile and dimension records against every key the service sends.
#include "types/zlt_query.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

// One dimension's statistics, reused both for the overall map and inside each tier's map, so both
// nesting levels check the same field table.
constexpr const char* kLayer = R"({"n": 10, "mean": 0.5, "std": 0.1, "min": 0.2, "max": 0.9})";

TEST(ZltQueryFields, EveryKeyRoundTrips) {
  // influence_summary is a map keyed by platform, and each value has its own n and avg_score.
  testing::expectRoundTrip<ZLTStats>(R"({
    "total_profiles": 100, "distinct_profiles": 90, "count_semantics": "persons",
    "influence_summary": {"steam": {"n": 5, "avg_score": 0.7}}
  })");
  // The extra key must also be written back for this to pass, so each profile keeps keys outside
  // any fixed field list.
  testing::expectRoundTrip<ZLTProfileDetail>(R"({"profiles": [{"user_id": "u1", "extra": 1}], "total": 1})");
  testing::expectRoundTrip<ZLTProfileSearchResponse>(R"({"profiles": [{
    "user_id": "u1", "_steamid": "7656", "source_uid": "s1", "canonical_id": 11, "person_id": 12,
    "display_name": "Player", "source_platform": "steam_review", "source_platforms": ["steam_review"],
    "model_tag": "m1", "language": "english", "genre": "rpg", "data_quality": "A", "summary": "likes rpgs",
    "layer1": {"openness": {"score": 0.5}}, "metadata": {"age": 30}, "platform_accounts": {"steam": "7656"}
  }], "total": 5, "filtered_total": 1, "limit": 20, "offset": 40})");
  // The two maps nest to different depths, by dimension and by tier then dimension, and kLayer
  // fills the leaf in both.
  testing::expectRoundTrip<ZLTDimensionStats>(std::string(R"({"total_profiles": 100, "overall": {"openness": )") +
                                              kLayer + R"(}, "by_tier": {"S": {"openness": )" + kLayer + "}}}");
}

}  // namespace
}  // namespace tovi::types
