// The team analytics records' field tables against every key the service sends for them.
#include "types/analytics.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

// One wishlist day record, spliced into both the WishlistTrends series and each ByGameWishlist
// game's trends, so both types see the same keys.
constexpr const char* kWishlistDay =
    R"({"date": "2024-01-01", "daily_adds": 1, "daily_deletes": 2, "net_adds": 3, "num_wishlists": 4,
        "daily_purchases": 5})";

// Each sample fills every key of its record, including nested ones, with non-empty values.
TEST(AnalyticsFields, EveryKeyRoundTrips) {
  // AnalyticsGameList is a top-level JSON array rather than an object.
  testing::expectRoundTrip<AnalyticsGameList>(R"([{"app_id": 730, "name": "Game", "capsule": "c.jpg"}])");
  // The period, kpi and comparison objects are nested, and the percent changes include a negative
  // value.
  testing::expectRoundTrip<AnalyticsOverview>(R"({
    "period": {"start_date": "2024-01-01", "end_date": "2024-01-31", "days": 31},
    "kpi": {"total_revenue": 1.5, "total_units": 2, "total_activated": 3, "avg_price": 4.5, "return_rate": 0.1,
            "active_games": 5, "active_countries": 6, "active_days": 7},
    "comparison": {"revenue_change_pct": 1.5, "units_change_pct": -2.5, "avg_price_change_pct": 3.5}
  })");
  // Trend series are wrapped in an object with a granularity key.
  testing::expectRoundTrip<AnalyticsTrends>(
      R"({"granularity": "day", "series": [{"date": "2024-01-01", "revenue": 1.5, "units": 2, "returns": 3}]})");
  testing::expectRoundTrip<WishlistKPI>(
      R"({"total_wishlists": 1, "net_adds": 2, "daily_adds": 3, "daily_deletes": 4, "daily_purchases": 5})");
  // Built by concatenation because a raw literal cannot include the kWishlistDay constant.
  testing::expectRoundTrip<WishlistTrends>(std::string(R"({"granularity": "day", "series": [)") + kWishlistDay + "]}");
  // The revenue and units trend entries of a game share one shape of date, revenue and units.
  testing::expectRoundTrip<ByGameFinancial>(R"({"games": [{
    "appid": 730, "name": "Game", "capsule": "c.jpg", "revenue": 1.5, "units": 2, "returns": 3, "avg_price": 4.5,
    "revenue_trends": [{"date": "2024-01-01", "revenue": 1.5, "units": 2}],
    "units_trends": [{"date": "2024-01-02", "revenue": 2.5, "units": 3}]
  }]})");
  // Each game repeats the wishlist figures of WishlistKPI next to its id, name and capsule.
  testing::expectRoundTrip<ByGameWishlist>(std::string(R"({"games": [{
    "appid": 730, "name": "Game", "capsule": "c.jpg", "total_wishlists": 1, "daily_adds": 2, "daily_deletes": 3,
    "net_adds": 4, "daily_purchases": 5, "trends": [)") +
                                           kWishlistDay + "]}]}");
  // ReviewKPI mixes counts with two positive-rate fractions.
  testing::expectRoundTrip<ReviewKPI>(R"({
    "total_reviews": 1, "total_positive": 2, "total_positive_rate": 0.9, "purchased_reviews": 3,
    "purchased_positive": 4, "purchased_positive_rate": 0.8, "total_languages": 5
  })");
}

}  // namespace
}  // namespace tovi::types
