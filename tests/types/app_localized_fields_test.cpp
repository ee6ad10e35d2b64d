// The localized-text records' field tables against every key the service sends for them.
#include "types/app_localized.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

// AppLocalizedDetail pairs the same base object as AppDetail with a localized section of one
// language's texts, genres, categories, media and requirements.
TEST(AppLocalizedFields, EveryKeyRoundTrips) {
  // Localized genre ids arrive as strings while category ids are numbers.
  testing::expectRoundTrip<AppLocalizedDetail>(R"({
    "base": {
      "steam_appid": 730, "name": "Game", "type": 1, "release": {"steam_release_date": 1700000000},
      "developers": ["Studio A"], "publishers": ["Pub B"], "follower": 5, "wishlist": 6, "slug": "game",
      "capsule": "c.jpg", "genres": [1], "tagids": [19], "languages": ["English"],
      "platforms": {"windows": true}, "categories": [{"id": 2}], "dlc": [731],
      "game_rating": {"pegi": 16}, "has_ai_content_disclosure": true, "ai_content_disclosure": "some"
    },
    "localized": {
      "steam_appid": 730, "language": "french", "name": "Jeu", "short_description": "court",
      "about_the_game": "sur", "detailed_description": "long", "full_description": "entier",
      "legal_notice": "droits", "genres": [{"id": "1", "description": "Action"}],
      "categories": [{"id": 2, "description": "Solo"}], "assets": {"header": "h.jpg"},
      "screenshots": [{"id": 0}], "trailers": [{"id": 1}], "requirements": {"pc": "any"}
    }
  })");
  // AppLocalizedNames is a bare array of language and name pairs.
  testing::expectRoundTrip<AppLocalizedNames>(R"([{"language": "french", "name": "Jeu"}])");
}

}  // namespace
}  // namespace tovi::types
