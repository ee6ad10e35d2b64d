// AppDetail's field tables against every key the service sends for a game's details.
#include "types/app_detail.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

// One sample covers AppDetail's three sections. base has nested release, platforms, categories and
// rating objects, released has the sales and review figures, and rank is also present.
TEST(AppDetailFields, EveryKeyRoundTrips) {
  // Prices are whole cents here, as price 1999 and price_origin 2999, matching the
  // cents-to-dollars rendering in the table tests.
  testing::expectRoundTrip<AppDetail>(R"({
    "base": {
      "steam_appid": 730, "name": "Game", "type": 1, "release": {"steam_release_date": 1700000000},
      "developers": ["Studio A"], "publishers": ["Pub B"], "follower": 5, "wishlist": 6, "slug": "game",
      "capsule": "c.jpg", "genres": [1], "tagids": [19], "languages": ["English"],
      "platforms": {"windows": true}, "categories": [{"id": 2}], "dlc": [731],
      "game_rating": {"pegi": 16}, "has_ai_content_disclosure": true, "ai_content_disclosure": "some"
    },
    "released": {
      "is_free": true, "price": 1999, "gross_revenue": 7, "units_sold": 8, "review_count": 9,
      "review_score": 8, "daily_ccu_avg": 10, "daily_ccu_max": 11, "steam_rating": 0.9,
      "positive_review_count": 12, "price_origin": 2999, "purchase_review_cnt": 13,
      "purchase_pos_review_cnt": 14, "review_count_recent": 15, "review_score_recent": 7,
      "positive_review_count_recent": 16
    },
    "rank": {"top": 1}
  })");
}

}  // namespace
}  // namespace tovi::types
