// The leaderboard record's field table against every key the service sends for an entry.
#include "types/ranks.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

TEST(RanksFields, EveryKeyRoundTrips) {
  testing::expectRoundTrip<AppRankList>(R"([{
    "steam_appid": 730, "name": "Game", "slug": "game", "capsule": "c.jpg", "localized_name": "Jeu",
    "is_self_publish": true, "last_update_at": 1700000000, "rank": {"no": 2, "score": 9.5, "prev": 3}
  }])");
}

}  // namespace
}  // namespace tovi::types
