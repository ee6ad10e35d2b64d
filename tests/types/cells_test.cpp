/*
 * Checks the cell formatters that turn record values into table text, along with the FlexInt JSON
 * type. Each test runs a function over a table of inputs and expected strings and attaches the
 * input to any failure, which names the failing case. The cases pin the edges: the dash for empty
 * or zero input, labels only within a known range, dates shifted across time zones and up to the
 * end of 32-bit seconds, UTF-8 aware truncation, and FlexInt's separate messages for bad quoted
 * text and for a wrong JSON kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "json/bind.h"
#include "json/error.h"
#include "types/cells.h"

namespace tovi::types {
namespace {

// Scores 1 to 9 get a label and 0 gets "no reviews"; values outside that range, such as 10 or a
// negative, print as the bare number.
TEST(CellsTest, ReviewScoreDisplay) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0 (no reviews)"},
      {1, "1 (Overwhelmingly Negative)"},
      {5, "5 (Mixed)"},
      {9, "9 (Overwhelmingly Positive)"},
      {10, "10"},
      {-1, "-1"},
      {-3, "-3"},
  };
  for (const auto& [score, want] : cases) EXPECT_EQ(reviewScoreDisplay(score), want) << score;
}

TEST(CellsTest, AppTypeDisplay) {
  // Known type codes map to names; 15, 99 and -1 fall outside the table and print as digits.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "Game"}, {3, "Movie"}, {4, "DLC"}, {14, "Advertising"}, {15, "15"}, {-1, "-1"}, {99, "99"},
  };
  for (const auto& [type, want] : cases) EXPECT_EQ(appTypeDisplay(type), want) << type;
}

TEST(CellsTest, FmtDate) {
  // Seconds since the epoch are shown as a UTC date, and 0 means unset and shows "-". 951782400 is
  // exactly 11016 days, which lands on the leap day 2000-02-29, and 4294967295 tests the top of
  // the unsigned 32-bit range.
  const std::vector<std::pair<std::uint32_t, std::string>> cases = {
      {0, "-"}, {1, "1970-01-01"}, {86400, "1970-01-02"}, {951782400, "2000-02-29"}, {4294967295u, "2106-02-07"},
  };
  for (const auto& [seconds, want] : cases) EXPECT_EQ(fmtDate(seconds), want) << seconds;
}

TEST(CellsTest, FmtDateStr) {
  // Plain dates and non-date text pass through unchanged. A full timestamp is shifted to UTC
  // before its date is taken: 01:00 at +08:00 drops to the previous day, and 23:30 at -02:00
  // becomes 01:30 UTC on 2025-01-01. Fractions written with a dot or a comma are accepted. An
  // impossible date, a space separator, an offset without a colon or hour 24 is not parsed, and
  // the input is returned as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "-"},
      {"soon", "soon"},
      {"2024-03-05", "2024-03-05"},
      {"2024-03-05T01:00:00+08:00", "2024-03-04"},
      {"2024-12-31T23:30:00-02:00", "2025-01-01"},
      {"2024-05-01T12:00:00.123Z", "2024-05-01"},
      {"2024-05-01T12:00:00Z", "2024-05-01"},
      {"2024-05-01T23:00:00,5-01:00", "2024-05-02"},
      {"2024-02-30T12:00:00Z", "2024-02-30T12:00:00Z"},
      {"2024-05-01 12:00:00Z", "2024-05-01 12:00:00Z"},
      {"2024-05-01T12:00:00+0800", "2024-05-01T12:00:00+0800"},
      {"2024-05-01T24:00:00Z", "2024-05-01T24:00:00Z"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(fmtDateStr(in), want) << in;
}

TEST(CellsTest, IntsOrDash) {
  // An empty list gives the dash, while -1 is printed as a number rather than read as unset.
  EXPECT_EQ(intsOrDash({}), "-");
  EXPECT_EQ(intsOrDash({7, 12}), "7, 12");
  EXPECT_EQ(intsOrDash({-1}), "-1");
}

TEST(CellsTest, TruncateCell) {
  const std::string marker = "\u2026 (truncated, use -o json for the full value)";
  // The 47 bytes are the three-byte UTF-8 ellipsis plus 44 ASCII characters; asserting the size
  // first keeps the cases below from resting on a mistyped marker.
  ASSERT_EQ(marker.size(), 47u);
  struct Case {
    std::string in;
    int max;
    std::string want;
  };
  // max counts characters, not bytes, so "héllo" fits in 5. Whitespace runs, including no-break,
  // em and ideographic spaces, collapse to one space and are trimmed, which is why blank input
  // gives "" while empty input gives "-". A max of 0 leaves only the marker. Invalid bytes are
  // kept when nothing is cut and become U+FFFD once a cut happens. Literals are split after \xfe
  // so that "abc" is not read as more hex digits.
  const std::vector<Case> cases = {
      {"", 10, "-"},
      {"  a\n\tb  ", 10, "a b"},
      {"   ", 10, ""},
      {"h\u00e9llo w\u00f6rld", 5, "h\u00e9llo" + marker},
      {"abcde", 5, "abcde"},
      {"abcdef", 0, marker},
      {"a\u00a0\u2003b\u3000c", 10, "a b c"},
      {"x\xff"
       "y",
       10,
       "x\xff"
       "y"},  // uncut: invalid bytes stay
      {"\xff\xfe"
       "abc",
       2, "\ufffd\ufffd" + marker},  // cut: each becomes U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(truncateCell(c.in, c.max), c.want) << c.in;
}

TEST(CellsTest, KeyValueAndListTables) {
  // A key/value table has the headers Field and Value and keeps its pairs in the order given.
  const output::TableData kv = keyValueTable({{"appid", "730"}, {"name", "X"}});
  EXPECT_EQ(kv.headers, (std::vector<std::string>{"Field", "Value"}));
  EXPECT_EQ(kv.rows, (std::vector<std::vector<std::string>>{{"appid", "730"}, {"name", "X"}}));

  const std::vector<int> none;
  // With no items, listTable still returns its headers and an empty row list.
  const output::TableData empty =
      listTable({"n"}, none, [](int n) { return std::vector<std::string>{std::to_string(n)}; });
  EXPECT_EQ(empty.headers, std::vector<std::string>{"n"});
  EXPECT_TRUE(empty.rows.empty());
}

TEST(CellsTest, FlexIntDecodes) {
  // FlexInt takes either a JSON number or a quoted integer with an optional sign. An empty string
  // and null both decode as 0, and the int64 minimum shows that the full range decodes without
  // overflow. It writes back as a plain number.
  const std::vector<std::pair<std::string, std::int64_t>> cases = {
      {"42", 42},
      {"\"42\"", 42},
      {"\"-7\"", -7},
      {"\"+7\"", 7},
      {"\"\"", 0},
      {"null", 0},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(json::decode<FlexInt>(in).value, want) << in;
  EXPECT_EQ(json::toText(FlexInt{42}), "42");
}

TEST(CellsTest, FlexIntFailures) {
  // Quoted text that is not a plain in-range integer (a leading space, a fraction, a doubled sign,
  // an overflow) gets the "numeric string" message. A non-integer number, an out-of-range number
  // or another JSON kind fails as if a string had been expected.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"42a\"", "id \"42a\" is neither a number nor a numeric string"},
      {"\" 42\"", "id \" 42\" is neither a number nor a numeric string"},
      {"\"4.5\"", "id \"4.5\" is neither a number nor a numeric string"},
      {"\"+-4\"", "id \"+-4\" is neither a number nor a numeric string"},
      {"\"99999999999999999999\"", "id \"99999999999999999999\" is neither a number nor a numeric string"},
      {"4.5", "cannot unmarshal number into value of type string"},
      {"99999999999999999999", "cannot unmarshal number into value of type string"},
      {"true", "cannot unmarshal bool into value of type string"},
      {"{}", "cannot unmarshal object into value of type string"},
  };
  for (const auto& [in, want] : cases) {
    try {
      json::decode<FlexInt>(in);
      // Reached only when decoding did not throw, which counts as a failure.
      ADD_FAILURE() << in << " decoded";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), want) << in;
    }
  }
  // Beyond its message, the wrong-kind error must have the type json::TypeError.
  EXPECT_THROW(json::decode<FlexInt>("4.5"), json::TypeError);
}

}  // namespace
}  // namespace tovi::types
