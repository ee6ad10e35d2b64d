/*
 * Checks how shortestNumber writes doubles: plain digits inside a usual magnitude range, exponent
 * form outside it, and fixed spellings for signed zero, both infinities and NaN.
 */
#include "text/number.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovi::text {
namespace {

// The 0.1 + 0.2 case needs 17 significant digits, since fewer would print a text that reads back
// as 0.3. Negative zero keeps its sign.
TEST(ShortestNumber, Cases) {
  const std::pair<double, std::string> cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {730, "730"},
      {2.5, "2.5"},
      {-1.5, "-1.5"},
      {100000, "100000"},
      {123456.789, "123456.789"},
      {1234567, "1.234567e+06"},
      {2500000, "2.5e+06"},
      {12345678.5, "1.23456785e+07"},
      {0.0001, "0.0001"},
      {0.00002, "2e-05"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(shortestNumber(in), want) << want;
}

// These cases pin the switch points: 999999 stays plain while 1e6 already takes an exponent, and
// 0.0001 stays plain while 2e-05 does not. In every case here the exponent carries a sign and at
// least two digits.
TEST(ShortestNumber, ExponentOnlyOutsideTheUsualRange) {
  const std::pair<double, std::string> cases[] = {
      {0, "0"},
      {730, "730"},
      {3, "3"},
      {2.5, "2.5"},
      {123456, "123456"},
      {999999, "999999"},
      {1234567, "1.234567e+06"},
      {2.5e6, "2.5e+06"},
      {1e6, "1e+06"},
      {12345678.5, "1.23456785e+07"},
      {0.0001, "0.0001"},
      {2e-05, "2e-05"},
      {1.5e-10, "1.5e-10"},
      {-1234567, "-1.234567e+06"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
  };
  for (const auto& [x, want] : cases) EXPECT_EQ(shortestNumber(x), want) << want;
  EXPECT_EQ(shortestNumber(-std::numeric_limits<double>::infinity()), "-Inf");
}

}  // namespace
}  // namespace tovi::text
