// The creator records' field tables against every key the service sends for them.
#include "types/creators.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

TEST(CreatorsFields, EveryKeyRoundTrips) {
  // CreatorDetail nests base, two app lists, ranks and user_status. Every nested object and map
  // holds at least one entry so expectFilled can reach its fields, and the same no/range rank
  // shape appears under three keys.
  testing::expectRoundTrip<CreatorDetail>(R"({
    "base": {
      "name": "Studio", "total_games": 1, "pre_release_games": 2, "released_games": 3, "total_dlcs": 4,
      "gross_revenue": 5, "gross_revenue_avg": 6, "units_sold": 7, "units_sold_avg": 8, "price_avg": 9,
      "steam_rating_avg": 10, "review_count_avg": 11, "review_count": 12, "pos_review_cnt": 13,
      "daily_ccu_avg": 14, "daily_ccu_max": 15, "daily_ccu_max_avg": 16, "store_url_path": "/dev/studio",
      "clan_avatar": "a.jpg", "since": 2010,
      "rank_last_week": {"revenue": {"no": 1, "range": "weekly"}},
      "rank_last_day": {"revenue": {"no": 2, "range": "daily"}},
      "partner": {"developers": {"Other": 1}, "publishers": {"Pub": 2}}
    },
    "released_apps": {"list": [{
      "steam_appid": 730, "name": "Game", "gross_revenue": 1, "units_sold": 2, "is_free": true, "price": 3,
      "review_count": 4, "review_score": 5, "daily_ccu_avg": 6, "localized_name": "Jeu"
    }], "total": 1},
    "prerelease_apps": {"list": [{
      "steam_appid": 731, "name": "Next", "follower": 1, "wishlist": 2, "localized_name": "Suite"
    }], "total": 1},
    "rank": {"revenue": {"no": 3, "range": "monthly"}},
    "first_game_at": 1300000000, "last_game_at": 1700000000,
    "user_status": {"bookmark": true}
  })");
  // The paged app items use a different key set from released_apps (units, revenue, review_cnt,
  // steam_rating), so they get their own fixture.
  testing::expectRoundTrip<CreatorAppsResponse>(R"({"total": 1, "page": 1, "items": [{
    "steam_appid": 730, "name": "Game", "gross_revenue": 1, "price": 2, "units": 3, "revenue": 4,
    "wishlist": 5, "review_cnt": 6, "steam_rating": 7, "daily_ccu_avg": 8, "localized_name": "Jeu"
  }]})");
  // A search result is a bare JSON array, which the list record exposes through items for
  // expectFilled to walk.
  testing::expectRoundTrip<CreatorSearchList>(R"([{
    "name": "Studio", "total_products": 1, "pre_release_products": 2, "released_products": 3,
    "total_games": 4, "released_games": 5, "gross_revenue": 6, "units_sold": 7, "steam_rating_avg": 8,
    "review_count": 9, "daily_ccu_avg": 10, "daily_ccu_max": 11, "price_avg": 12,
    "store_url_path": "/dev/studio", "clan_avatar": "a.jpg", "since": 2010, "total_dlcs": 13,
    "pre_release_dlcs": 14, "released_dlcs": 15
  }])");
  // Each trend entry is keyed n and holds a vs map of metric values; one metric is enough to make
  // that map count as filled.
  testing::expectRoundTrip<CreatorTimeseries>(R"([{
    "steam_appid": 730, "name": "Game", "trend": [{"n": "2024-01", "vs": {"revenue_total": 1}}]
  }])");
}

}  // namespace
}  // namespace tovi::types
