// The review records' field tables against every key the service sends for them.
#include "types/reviews.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

TEST(ReviewsFields, EveryKeyRoundTrips) {
  testing::expectRoundTrip<MCPReviewListResponse>(R"({"total": 1, "reviews": [{
    "rid": 123, "steam_appid": 730, "timestamp_created": "2024-01-01T00:00:00Z", "language": "english",
    "voted_up": true, "steam_purchase": true, "received_for_free": true, "written_during_early_access": true,
    "review": "Great"
  }]})");
}

}  // namespace
}  // namespace tovi::types
