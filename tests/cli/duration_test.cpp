// Duration texts in both directions.
#include <gtest/gtest.h>

#include "cli/duration.h"
#include "errors/errors.h"
#include "support/case_name.h"

namespace tovi::cli {
namespace {

using std::chrono::nanoseconds;

// The expected result in nanoseconds as int64_t, compared as std::chrono::nanoseconds.
struct ParseCase {
  std::string text;
  int64_t nanos;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << tovi::testing::shownWords({c.text}); }

class DurationParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DurationParse, Reads) { EXPECT_EQ(parseDuration(GetParam().text), nanoseconds(GetParam().nanos)); }

// Units add: 2h45m is 7200 s plus 2700 s, 9'900'000'000'000 ns; a bare or signed zero needs no
// unit, a fraction may lack either side of the dot (.5s, 3.s), and the two byte-escaped unit
// spellings read the same as us. The last case lands exactly on INT64_MAX.
INSTANTIATE_TEST_SUITE_P(Cases, DurationParse,
                         ::testing::Values(ParseCase{"0", 0}, ParseCase{"-0", 0}, ParseCase{"15s", 15'000'000'000},
                                           ParseCase{"1m30s", 90'000'000'000}, ParseCase{"500ms", 500'000'000},
                                           ParseCase{"1h", 3'600'000'000'000}, ParseCase{"2h45m", 9'900'000'000'000},
                                           ParseCase{"1.5s", 1'500'000'000}, ParseCase{".5s", 500'000'000},
                                           ParseCase{"3.s", 3'000'000'000}, ParseCase{"7us", 7'000},
                                           ParseCase{"7\xC2\xB5s", 7'000}, ParseCase{"7\xCE\xBCs", 7'000},
                                           ParseCase{"42ns", 42}, ParseCase{"-1m", -60'000'000'000},
                                           ParseCase{"+2s", 2'000'000'000}, ParseCase{"1h1m1s1ms", 3'661'001'000'000},
                                           ParseCase{"2562047h47m16.854775807s", INT64_MAX}));

struct BadCase {
  std::string text;
  std::string message;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << tovi::testing::shownWords({c.text}); }

class DurationReject : public ::testing::TestWithParam<BadCase> {};

// A rejected text must throw errors::Error with exactly the expected message; returning normally
// fails the case.
TEST_P(DurationReject, Explains) {
  try {
    parseDuration(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Only 0 may omit a unit, so 5, 1.5 and 1m30 fail as missing unit; a lone unit or dot is invalid,
// an unknown suffix is named, and an hour count too large for int64_t nanoseconds is reported as
// invalid.
INSTANTIATE_TEST_SUITE_P(Cases, DurationReject,
                         ::testing::Values(BadCase{"5", "missing unit in duration \"5\""},
                                           BadCase{"1.5", "missing unit in duration \"1.5\""},
                                           BadCase{"", "invalid duration \"\""}, BadCase{"s", "invalid duration \"s\""},
                                           BadCase{".s", "invalid duration \".s\""},
                                           BadCase{"3x", "unknown unit \"x\" in duration \"3x\""},
                                           BadCase{"1m30", "missing unit in duration \"1m30\""},
                                           BadCase{"9999999999h", "invalid duration \"9999999999h\""}));

}  // namespace
}  // namespace tovi::cli
