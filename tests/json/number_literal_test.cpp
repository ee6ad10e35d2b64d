/*
 * Checks the rule that decides whether a number literal is printed exactly as written or
 * re-formatted through a double. Each boundary case is tested against a reference that reads the
 * literal and formats it with formatFloatJSON. The integer test compares isInexactIntegerLiteral
 * with the exact decimal digits that snprintf gives for the parsed double. The beyond-range test
 * separates integers, which are never flagged, from other literals whose magnitude overflows a
 * double.
 */
#include "json/number_literal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "json/float_format.h"
#include "json/writer.h"

namespace tovi::json {
namespace {

// What the generic form prints for a literal, the long way.
std::string genericForm(const std::string& literal) {
  // Integers that a double would change are printed verbatim, so the reference returns them
  // untouched. Every other literal goes through a double and the float formatter, as the generic
  // writer does.
  if (isInexactIntegerLiteral(literal)) return literal;
  double x = 0;
  EXPECT_TRUE(readDouble(literal, x)) << literal;
  return formatFloatJSON(x);
}

TEST(PrintsAsWritten, AtEveryBoundaryOfTheRule) {
  struct Case {
    std::string literal;
    bool asWritten;
  };
  // A false case is one where the double's shortest form differs from the text. For example,
  // "1.50" reads as 1.5, which formats as "1.5", and "1e5" formats as "100000".
  const Case cases[] = {
      {"0", true},
      {"-0", true},
      {"7", true},
      {"-42", true},
      {"999999999999999", true},  // 15 digits
      {"-999999999999999", true},
      {"1000000000000000", false},                         // 16 digits a double holds: re-formatted
      {"9007199254740992", false},                         // 2^53
      {"9007199254740993", true},                          // 2^53 + 1: a double would change it
      {"1152921504606846976", false},                      // 2^60 prints as 1152921504606847000
      {"18446744073709551617", true},                      // 2^64 + 1
      {"99999999999999999999999999999999999999", true},    // 38 digits
      {"100000000000000000000000000000000000000", true},   // 39 digits, the long check: a double changes 10^38
      {"170141183460469231731687303715884105728", false},  // 2^127 a double holds
      {"123456789012345678901234567890123456789012", true},
      {"0.5", true},
      {"-0.5", true},
      {"12.25", true},
      {"0.000001", true},  // 1e-6 keeps the plain form
      {"0.0000015", true},
      {"0.0000001", false},  // below 1e-6: 1e-7
      {"0.00000099", false},
      {"1.50", false},
      {"5.0", false},
      {"0.0", false},
      {"-0.0", false},
      {"0.123456789012345", true},  // 15 significant digits
      {"1234567.12345678", true},
      // 16 or 17: as written where they are the shortest digits of the double, as they read back.
      {"0.1234567890123456", true},
      {"0.8444218515250481", true},
      {"-0.41817215137075947", true},
      {"0.30000000000000004", true},
      {"1234567.123456789", true},
      {"0.10000000000000001", false},         // 0.1
      {"0.12345678901234567", false},         // 0.12345678901234566
      {"9007199254740993.5", false},          // 9007199254740994
      {"0.000001234567890123456789", false},  // 19 digits
      {"1e5", false},
      {"1E+2", false},
      {"2.5e-3", false},
      {"1e400", false},
      {"1e-400", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printsAsWritten(c.literal), c.asWritten) << c.literal;
    // Agreement with the long way is required only where the rule claims the literal prints as
    // written. For the other cases the rule makes no claim about the printed form.
    if (printsAsWritten(c.literal)) {
      EXPECT_EQ(genericForm(c.literal), c.literal);
    }
  }
}

TEST(IsInexactIntegerLiteral, AgreesWithTheDoublesExactDigits) {
  const std::string literals[] = {"999999999999999",
                                  "9007199254740992",
                                  "9007199254740993",
                                  "-9007199254740993",
                                  "18446744073709551616",
                                  "18446744073709551617",
                                  "-9223372036854775808",
                                  "76561198012345679",
                                  "99999999999999999999999999999999999999",
                                  "170141183460469231731687303715884105728",
                                  "340282366920938463463374607431768211456",
                                  "340282366920938463463374607431768211457",
                                  "1.5",
                                  "1e20"};
  for (const std::string& literal : literals) {
    bool reference = false;
    double x = 0;
    // Only exponent-free literals longer than 15 characters can lose digits, since every integer
    // of up to 15 digits is exact in a double. "1.5" and "1e20" therefore skip the branch and
    // expect false.
    if (literal.find_first_of(".eE") == std::string::npos && literal.size() > 15) {
      readDouble(literal, x);
      char exact[400];
      // "%.0f" prints the double's exact integer value, and the 400-byte buffer holds the digits
      // of any finite double. For example, 9007199254740993 reads as 9007199254740992, the strings
      // differ, and the literal counts as inexact.
      const int n = std::snprintf(exact, sizeof exact, "%.0f", x);
      reference = std::string(exact, static_cast<std::size_t>(n)) != literal;
    }
    EXPECT_EQ(isInexactIntegerLiteral(literal), reference) << literal;
  }
}

TEST(IsBeyondDoubleLiteral, OnlyNumbersOtherThanIntegersBeyondTheRange) {
  EXPECT_TRUE(isBeyondDoubleLiteral("1e400"));
  EXPECT_TRUE(isBeyondDoubleLiteral("-1.5e309"));
  EXPECT_FALSE(isBeyondDoubleLiteral("1e308"));
  // Underflow is not treated as beyond the range, because the value becomes zero rather than
  // infinity.
  EXPECT_FALSE(isBeyondDoubleLiteral("1e-400"));  // reads as zero
  // An integer is never flagged, whatever its size, while the same digits with ".5" overflow to
  // infinity and are flagged.
  EXPECT_FALSE(isBeyondDoubleLiteral(std::string(400, '9')));
  EXPECT_TRUE(isBeyondDoubleLiteral(std::string(400, '9') + ".5"));
}

}  // namespace
}  // namespace tovi::json
