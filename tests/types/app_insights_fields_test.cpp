// AppInsights keeps every member the service sends.
#include "types/app_insights.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

TEST(AppInsightsFields, EveryKeyRoundTrips) {
  testing::expectRoundTrip<AppInsights>(R"({"summary": "fun", "audience": "everyone"})");
}

}  // namespace
}  // namespace tovi::types
