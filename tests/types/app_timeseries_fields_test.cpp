// The time-series records' field tables against every key the service sends for them.
#include "types/app_timeseries.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

// One time-series point with every key set to a non-empty, non-zero value, so expectFilled reports
// any field the table does not read; both response shapes below reuse it.
constexpr const char* kPoint = R"({
  "point": "2024-01-01", "review_cnt": 1, "pos_review_cnt": 2, "purchased_review_cnt": 3,
  "purchased_pos_review_cnt": 4, "units": 5, "revenue": 6, "follower": 7, "wishlist": 8, "price": 999,
  "price_origin": 1999, "daily_ccu_avg": 9
})";

TEST(AppTimeseriesFields, EveryKeyRoundTrips) {
  // The full response splices the point into its timeseries array, and its nested summary object
  // has its keys compared at their own path.
  testing::expectRoundTrip<TimeseriesResponse>(
      std::string(R"({"appid": 730, "game_name": "Game", "start_date": "2024-01-01", "end_date": "2024-01-31",
          "granularity": "day", "timeseries": [)") +
      kPoint + R"(], "summary": {"data_points": 31, "total_reviews": 1, "avg_daily_reviews": 2,
          "total_followers": 3, "total_wishlist": 4, "total_units": 5, "total_revenue": 6, "avg_daily_ccu": 7}})");
  // The snapshot shape has data_mode where the full response has granularity, and it has no
  // summary, so a point field missing from either table fails here.
  testing::expectRoundTrip<TimeseriesSnapshotResponse>(
      std::string(R"({"appid": 730, "game_name": "Game", "start_date": "2024-01-01", "end_date": "2024-01-31",
          "data_mode": "cumulative", "timeseries": [)") +
      kPoint + "]}");
}

}  // namespace
}  // namespace tovi::types
