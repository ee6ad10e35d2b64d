// The metadata records' field tables against every key the service sends for them.
#include "types/metadata.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

TEST(MetadataFields, EveryKeyRoundTrips) {
  // One id/name item serves every category, genre and tag shape. The wrappers differ only in the
  // key that holds the list, so a wrong key in any wrapper fails as either not written back or
  // written but not sent.
  const std::string items = R"([{"id": 19, "name": "Action"}])";
  testing::expectRoundTrip<CategoryList>(items);
  testing::expectRoundTrip<CategoryGetResponse>(R"({"categories": )" + items + "}");
  testing::expectRoundTrip<GenreGetResponse>(R"({"genres": )" + items + "}");
  testing::expectRoundTrip<TagGetResponse>(R"({"tags": )" + items + "}");
  testing::expectRoundTrip<CategoryAllResponse>(R"({"categories": )" + items + "}");
  testing::expectRoundTrip<GenreAllResponse>(R"({"genres": )" + items + "}");
  testing::expectRoundTrip<TagAllResponse>(R"({"tags": )" + items + "}");
  testing::expectRoundTrip<CategoryByNameResponse>(R"({"categories": )" + items + "}");
  testing::expectRoundTrip<GenreByNameResponse>(R"({"genres": )" + items + "}");
  testing::expectRoundTrip<TagByNameResponse>(R"({"tags": )" + items + "}");
  // LanguageInfo is the one record here that is not built from the shared items.
  testing::expectRoundTrip<LanguageInfo>(R"({"code": "French", "native": "Français", "alias": "fr"})");
}

}  // namespace
}  // namespace tovi::types
