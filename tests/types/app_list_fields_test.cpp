// The game-list records' field tables against every key the service sends for them.
#include "types/app_list.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

// One game of a list; "group_data" and "release" are read into the flat fields, never written.
constexpr const char* kItem = R"({
  "steam_appid": 730, "name": "Game", "type": 1, "is_free": true, "price": 1999, "gross_revenue": 7,
  "units_sold": 8, "review_count": 9, "review_score": 8, "daily_ccu_avg": 10, "localized_name": "Jeu",
  "developers": ["Studio A"], "publishers": ["Pub B"], "is_early_access": true,
  "steam_release_date": 1700000000, "follower": 5, "wishlist": 6, "languages": ["English"],
  "capsule": "c.jpg", "is_coming_soon": true, "slug": "game", "genres": [1], "tagids": [19],
  "has_ai_content_disclosure": true,
  "group_data": {"review_cnt": 1, "units": 2, "wishlist": 3, "daily_ccu_avg": 4, "price": 5},
  "release": {"steam_release_date": 1600000000}
})";

TEST(AppListFields, EveryKeyRoundTrips) {
  const std::set<std::string> readOnly = {"group_data", "release"};
  testing::expectRoundTrip<AppList>(std::string("[") + kItem + "]", readOnly);
  testing::expectRoundTrip<PaginatedResponse<AppList>>(
      std::string(R"({"page": 1, "page_size": 20, "total": 93, "total_pages": 5, "data": [)") + kItem + "]}", readOnly);
}

}  // namespace
}  // namespace tovi::types
