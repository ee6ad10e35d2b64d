/*
 * Checks formatDuration and roundDuration against tables of nanosecond inputs. Each failure is
 * labelled with its expected text or its input count.
 */
#include <gtest/gtest.h>

#include "text/duration.h"

namespace tovi::text {
namespace {

using namespace std::chrono_literals;

// Sub-microsecond values use ns, and larger ones use the biggest fitting unit with trailing zeros
// dropped. From one minute up, each lower field is written, so 3661500ms gives 1h1m1.5s and 60s
// gives 1m0s.
TEST(FormatDuration, Cases) {
  const std::pair<std::chrono::nanoseconds, std::string> cases[] = {
      {0ns, "0s"},
      {1ns, "1ns"},
      {999ns, "999ns"},
      {1500ns, "1.5\u00B5s"},
      {1234567ns, "1.234567ms"},
      {150ms, "150ms"},
      {1s, "1s"},
      {2500ms, "2.5s"},
      {60s, "1m0s"},
      {90s, "1m30s"},
      {3600s, "1h0m0s"},
      {3661500ms, "1h1m1.5s"},
      {-1500us, "-1.5ms"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(formatDuration(in), want) << want;
}

// Rounding to 1ms moves exact halves away from zero: 1500us gives 2ms and -1500us gives -2ms,
// while 1499us stays 1ms.
TEST(RoundDuration, HalvesAwayFromZero) {
  const std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds> cases[] = {
      {1234567ns, 1ms}, {1500us, 2ms}, {149500us, 150ms}, {1499us, 1ms}, {-1500us, -2ms}, {-1400us, -1ms}, {0ns, 0ms},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(roundDuration(in, 1ms), want) << in.count();
}

}  // namespace
}  // namespace tovi::text
