// The demo records' field tables against every key the service sends for them.
#include "types/demos.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

// A full demo record is reused as the single item, as the bare list's element and as the paged
// response's demos entry, so one field-table change is checked in all three places.
constexpr const char* kDemo = R"({
  "appid": 1001, "name": "Demo", "type": 2, "developers": ["Studio A"], "publishers": ["Pub B"],
  "header_image": "h.jpg", "is_free": true, "is_early_access": true, "release_date": "2024-01-01T00:00:00Z",
  "platforms": ["windows"], "tag_ids": [19], "base_appid": 730, "created_at": "2024-01-02T00:00:00Z",
  "updated_at": "2024-01-03T00:00:00Z", "screenshots": [{"id": 1}], "trailers": [{"id": 2}]
})";

TEST(DemosFields, EveryKeyRoundTrips) {
  testing::expectRoundTrip<MCPDemoBasic>(kDemo);
  testing::expectRoundTrip<MCPDemoBasicList>(std::string("[") + kDemo + "]");
  testing::expectRoundTrip<MCPDemoListResponse>(std::string(R"({"total": 1, "page": 1, "size": 20, "demos": [)") +
                                                kDemo + "]}");
  // Search hits use a smaller record that adds localized_name and relevance_score instead of the
  // full demo fields.
  testing::expectRoundTrip<MCPDemoSearchResult>(R"({"query": "demo", "total": 1, "demos": [{
    "appid": 1001, "name": "Demo", "localized_name": "Démo", "header_image": "h.jpg", "base_appid": 730,
    "relevance_score": 90
  }]})");
  // assets is a string map, and a single key is enough to fill it.
  testing::expectRoundTrip<MCPDemoLocalized>(R"({
    "appid": 1001, "language": "french", "name": "Démo", "about_the_game": "sur",
    "detailed_description": "long", "assets": {"header": "h.jpg"}
  })");
  testing::expectRoundTrip<MCPDemoLocalizedNameList>(R"([{"language": "french", "name": "Démo"}])");
}

}  // namespace
}  // namespace tovi::types
