/*
 * Checks the table helpers: writeTable pads each column to its widest cell in characters plus two
 * spaces, formatCell turns one JSON value into the text of a cell, and writeKVTable writes an
 * object's members as name/value lines.
 */
#include <gtest/gtest.h>

#include "json/reader.h"
#include "output/table.h"

namespace tovi::output {
namespace {

TEST(WriteTable, AlignsColumnsByCharacters) {
  std::string out;
  // Column widths are counted in characters, so the accented name still gets width 7 plus two. A
  // row shorter than the headers stops after its last cell, with no padding after it, and an empty
  // row prints as an empty line.
  writeTable(out, {"appid", "name", "price"}, {{"730", "Ünïcode", "1"}, {"7", "x"}, {}});
  EXPECT_EQ(out,
            "appid  name     price\n"
            "730    Ünïcode  1\n"
            "7      x\n"
            "\n");
}

TEST(WriteTable, WithoutHeadersOrRowsPrintsOneEmptyLine) {
  std::string out;
  // With neither headers nor rows the writer still prints the header line, which is empty.
  writeTable(out, {}, {});
  EXPECT_EQ(out, "\n");
}

TEST(FormatCell, EachKind) {
  const std::pair<std::string, std::string> cases[] = {
      {"\"text\"", "text"},
      {"null", ""},
      {"3", "3"},
      {"3.0", "3"},
      {"-0", "0"},
      {"-123456789012345", "-123456789012345"},
      {"9007199254740993", "9007199254740993"},
      {"1234567890123456", "1234567890123456"},
      {"0", "0"},
      {"94.787", "94.787"},
      {"-0.5", "-0.5"},
      {"0.10", "0.1"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-05"},
      {"-0.000123456789012345", "-0.000123456789012345"},
      {"123456.5", "123456.5"},
      {"1234567.5", "1.2345675e+06"},
      {"-0.0", "0"},
      {"1.000000000000001", "1.000000000000001"},
      {"99.99999999999999", "99.99999999999999"},
      {"1.0000000000000001", "1"},
      {"2.5", "2.5"},
      {"12345678.5", "1.23456785e+07"},
      {"2e-05", "2e-05"},
      {"1e6", "1000000"},
      {"1e19", "1e+19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"true", "true"},
      {"false", "false"},
      {"{ \"a\" : 1 }", "{ \"a\" : 1 }"},
      {"[1,2]", "[1,2]"},
  };
  // For example, 123456.5 stays as written while 1234567.5 becomes 1.2345675e+06; integers like
  // 9007199254740993 keep every digit; 1.0000000000000001 rounds to 1 through a double; 3.0 and
  // -0.0 lose their fraction and sign.
  for (const auto& [text, want] : cases) EXPECT_EQ(formatCell(json::parse(text).root()), want) << text;
}

TEST(WriteKVTable, LastOfEqualNamesCounts) {
  std::string out;
  writeKVTable(out, json::parse(R"({"name": "a", "count": 2, "name": "b"})").root());
  // The name line takes the last value, "b", and stays in the place of the first occurrence, ahead
  // of count.
  EXPECT_EQ(out, "name:   b\ncount:  2\n");
}

}  // namespace
}  // namespace tovi::output
