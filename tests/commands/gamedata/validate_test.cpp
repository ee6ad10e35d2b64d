/*
 * Tests three input checks: a range check for integer flags, a check of a start/end date pair and
 * its span, and the parsing of comma-separated IDs. Each check signals a bad input by throwing.
 * The local failure helper turns that into an optional message, so a table case can give either
 * the exact expected text or none for an input that passes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "commands/gamedata/validate.h"

namespace tovi::commands::gamedata {
namespace {

// The error text of f, or none when it passes.
template <class F>
std::optional<std::string> failure(F f) {
  // Only exceptions derived from std::exception are turned into text; anything else escapes and
  // fails the test.
  try {
    f();
    return std::nullopt;
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST(ValidateTest, CheckIntRange) {
  struct Case {
    std::optional<std::string> given;  // none: the flag is left at its default
    std::optional<std::string> err;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt},
      {"1", std::nullopt},
      {"100", std::nullopt},
      {"0", "--page-size must be in [1, 100], got 0"},
      {"101", "--page-size must be in [1, 100], got 101"},
      {"-5", "--page-size must be in [1, 100], got -5"},
  };
  // The flag's default of 0 is itself out of range, yet the unset case passes. This is because
  // checkIntRange receives the flag's changed bit through Tracked and checks only a value the user
  // set. The bounds are inclusive: 1 and 100 pass, 0 and 101 fail.
  for (const auto& c : cases) {
    cli::Flag flag;
    flag.kind = cli::FlagKind::Int;
    flag.value = int64_t{0};
    if (c.given) flag.set(*c.given);
    // The value and changed bit are read after set, so they reflect the given text.
    const cli::Tracked<int64_t> pageSize{std::get<int64_t>(flag.value), flag.changed};
    EXPECT_EQ(failure([&] { checkIntRange("page-size", pageSize, 1, 100); }), c.err) << c.given.value_or("unset");
  }
}

// A date must be a real calendar day in strict YYYY-MM-DD form. Short parts, Feb 30, Feb 29 in
// 2023, a leading space, month 13 and a time suffix all fail, while 2024-02-29 passes. If either
// date is empty, nothing is checked, so "garbage" passes when end is empty. The start is checked
// before the end. 2024-01-01..2025-01-01 spans 366 days across the leap year and passes the limit;
// one more day gives 367 and fails.
TEST(ValidateTest, CheckDateSpan) {
  struct Case {
    std::string start, end;
    std::optional<std::string> err;
  };
  const std::vector<Case> cases = {
      {"2024-01-01", "2025-01-01", std::nullopt},
      {"2024-01-01", "2024-01-01", std::nullopt},
      {"", "2025-01-01", std::nullopt},
      {"2024-01-01", "", std::nullopt},
      {"garbage", "", std::nullopt},
      {"2024-01-01", "2025-01-02",
       "date range 2024-01-01..2025-01-02 spans 367 days, exceeding the 366-day (1 year) server limit; split it "
       "into consecutive sub-ranges and merge the results"},
      {"2024-1-1", "2025-01-01", "--start must be YYYY-MM-DD, got \"2024-1-1\""},
      {"2024-02-30", "2025-01-01", "--start must be YYYY-MM-DD, got \"2024-02-30\""},
      {"2023-02-29", "2025-01-01", "--start must be YYYY-MM-DD, got \"2023-02-29\""},
      {"2024-02-29", "2025-01-01", std::nullopt},
      {" 2024-01-01", "2025-01-01", "--start must be YYYY-MM-DD, got \" 2024-01-01\""},
      {"2024-01-01", "2025-13-01", "--end must be YYYY-MM-DD, got \"2025-13-01\""},
      {"2024-01-01", "2025-01-01T00:00:00Z", "--end must be YYYY-MM-DD, got \"2025-01-01T00:00:00Z\""},
      {"bad", "worse", "--start must be YYYY-MM-DD, got \"bad\""},
      {"2024-01-01", "2023-12-31", "--end (2023-12-31) is before --start (2024-01-01)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure([&] { checkDateSpan(c.start, c.end, 366); }), c.err) << c.start << " " << c.end;
  }
}

// Fields are split on commas and trimmed of surrounding whitespace. A leading + or - is accepted,
// and duplicates are kept. An empty field fails with nothing after the colon. Inner spaces,
// fractions and values beyond int64 fail, and the message shows the field untrimmed, as " x" does.
TEST(ValidateTest, ParseIDs) {
  struct Case {
    std::string in;
    std::vector<std::int64_t> ids;
    std::optional<std::string> err;
  };
  const std::vector<Case> cases = {
      {"1, 2,3", {1, 2, 3}, std::nullopt},  {"7,7", {7, 7}, std::nullopt},
      {" +4 ,-5\t", {4, -5}, std::nullopt}, {"1,,2", {}, "invalid ID: "},
      {"1,", {}, "invalid ID: "},           {"", {}, "invalid ID: "},
      {" x", {}, "invalid ID:  x"},         {"1,2 3", {}, "invalid ID: 2 3"},
      {"1.5", {}, "invalid ID: 1.5"},       {"99999999999999999999", {}, "invalid ID: 99999999999999999999"},
  };
  for (const auto& c : cases) {
    std::vector<std::int64_t> got;
    EXPECT_EQ(failure([&] { got = parseIDs(c.in); }), c.err) << c.in;
    if (!c.err) {
      EXPECT_EQ(got, c.ids) << c.in;
    }
  }
  // The optional second argument replaces "ID" in the error message.
  EXPECT_EQ(failure([] { parseIDs("abc", "appid"); }), "invalid appid: abc");
}

}  // namespace
}  // namespace tovi::commands::gamedata
