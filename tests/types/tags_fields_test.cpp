// The tag analysis record's field table against every key the service sends for it.
#include "types/tags.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

TEST(TagsFields, EveryKeyRoundTrips) {
  testing::expectRoundTrip<TagAnalysis>(R"({
    "tagid": 19, "game_count_rel": 1, "game_count_pre": 2, "revenue_total": 3, "revenue_avg": 4,
    "units_total": 5, "units_avg": 6, "price_avg": 7, "review_cnt_total": 8, "review_cnt_avg": 9,
    "pos_review_cnt_total": 10, "pos_review_cnt_avg": 11, "steam_rating_avg": 12, "daily_ccu_avg_total": 13,
    "daily_ccu_avg_avg": 14, "success_ratio": 15, "genres": [1, 2]
  })");
}

}  // namespace
}  // namespace tovi::types
