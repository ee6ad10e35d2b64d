/*
 * Checks print for typed records and printRaw for answer bodies in the table, json and yaml
 * formats. A record is described to the printers by its typeName and its fields tuple of
 * json::field entries. The table format uses the record's tableRows when it has one and prints
 * indented JSON otherwise. printRaw turns the body's data member into a row table, a key/value
 * table or JSON as its shape allows. Bodies that are not JSON, or that hold a number too large for
 * a double, come out as their text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "output/answer.h"
#include "output/capture.h"
#include "output/print.h"

namespace tovi::output::testing {

// extra is marked omitEmpty, so it is left out when the Raw is empty; an empty optional tags
// prints as null.
struct Stat {
  std::string name;
  std::int64_t count = 0;
  double ratio = 0;
  std::optional<std::vector<std::string>> tags;
  json::Raw extra;
  static constexpr std::string_view typeName = "types.Stat";
  static constexpr auto fields = std::make_tuple(json::field("name", &Stat::name), json::field("count", &Stat::count),
                                                 json::field("ratio", &Stat::ratio), json::field("tags", &Stat::tags),
                                                 json::field("extra", &Stat::extra, json::omitEmpty));
};

// Only the tableRows member makes the table format print a table: a header pair, then the rows,
// here name and count alone, so ratio, tags and extra never appear in it.
struct StatTable : Stat {
  TableData tableRows() const { return {{"Field", "Value"}, {{"name", name}, {"count", std::to_string(count)}}}; }
};

TEST(Print, TableFormatUsesTheRecordsTable) {
  StatTable s;
  // Columns are padded by characters, not bytes: "name" is padded to the width of "count" plus two
  // spaces, whatever the bytes of the accented letter.
  s.name = "héllo";
  s.count = 730;
  EXPECT_EQ(capture([&](std::ostream& f) { print(s, "table", f); }),
            "Field  Value\n"
            "name   héllo\n"
            "count  730\n");
}

TEST(Print, RecordsWithoutATablePrintJSON) {
  Stat s{"a<b", 730, 2.5e6, std::nullopt, json::Raw{R"({"k": [1, 2]})"}};
  const std::string json =
      "{\n"
      "  \"name\": \"a\\u003cb\",\n"
      "  \"count\": 730,\n"
      "  \"ratio\": 2500000,\n"
      "  \"tags\": null,\n"
      "  \"extra\": {\n"
      "    \"k\": [\n"
      "      1,\n"
      "      2\n"
      "    ]\n"
      "  }\n"
      "}\n";
  // Stat has no tableRows, so the table format gives exactly the JSON bytes.
  EXPECT_EQ(capture([&](std::ostream& f) { print(s, "table", f); }), json);
  EXPECT_EQ(capture([&](std::ostream& f) { print(s, "json", f); }), json);
  StatTable t;
  // A default StatTable has an empty extra, which omitEmpty drops, so the output ends at tags.
  EXPECT_EQ(capture([&](std::ostream& f) { print(t, "json", f); }),
            "{\n  \"name\": \"\",\n  \"count\": 0,\n  \"ratio\": 0,\n  \"tags\": null\n}\n");
}

TEST(Print, JSONEscapesControlsForTheTerminal) {
  // In texts, in raw members and in the names of maps; a file written with json::toText keeps them.
  Stat s{"a\x7f\xc2\x85", 1, 0, std::vector<std::string>{"\xc2\x9b"}, json::Raw{"{\"k\xc2\x80\": \"\x7f\"}"}};
  EXPECT_EQ(
      capture([&](std::ostream& f) { print(s, "json", f); }),
      "{\n  \"name\": \"a\\u007f\\u0085\",\n  \"count\": 1,\n  \"ratio\": 0,\n  \"tags\": [\n    \"\\u009b\"\n  ],\n"
      "  \"extra\": {\n    \"k\\u0080\": \"\\u007f\"\n  }\n}\n");
  EXPECT_EQ(json::toText(s),
            "{\"name\":\"a\x7f\xc2\x85\",\"count\":1,\"ratio\":0,\"tags\":[\"\xc2\x9b\"],\"extra\":{\"k\xc2\x80\":"
            "\"\x7f\"}}");
  // Map keys pass through the same escaping as texts and Raw members.
  const std::map<std::string, int> names{{"\xc2\x9b", 1}};
  EXPECT_EQ(capture([&](std::ostream& f) { print(names, "json", f); }), "{\n  \"\\u009b\": 1\n}\n");
}

TEST(Print, YAMLShowsTheJSONForm) {
  // YAML sorts keys at every level, puts layer2 before layer10, writes 1234567 as 1.234567e+06 and
  // 2.5e6 as 2.5e+06, quotes the texts "730" and "true" that would read back as a number or
  // boolean, and writes an empty list as [].
  Stat s{"730", 730, 2.5e6, std::vector<std::string>{}, json::Raw{R"({"layer10": 1, "layer2": 1234567, "b": "true"})"}};
  EXPECT_EQ(capture([&](std::ostream& f) { print(s, "yaml", f); }),
            "count: 730\n"
            "extra:\n"
            "  b: \"true\"\n"
            "  layer2: 1.234567e+06\n"
            "  layer10: 1\n"
            "name: \"730\"\n"
            "ratio: 2.5e+06\n"
            "tags: []\n");
}

TEST(Print, YAMLFailsForWhatJSONCannotHold) {
  // NaN has no JSON form, so the yaml format throws errors::Error naming the value instead of
  // writing anything.
  Stat s{"x", 0, std::nan(""), std::nullopt, {}};
  try {
    capture([&](std::ostream& f) { print(s, "yaml", f); });
    ADD_FAILURE();
  } catch (const errors::Error& e) {
    EXPECT_STREQ(e.what(), "failed to serialize for yaml: unsupported value: NaN");
  }
}

// Feeds a body's text straight to printRaw and returns what it wrote.
std::string raw(const std::string& body, const std::string& format) {
  return capture([&](std::ostream& f) { printRaw(body, format, f); });
}

// Cases covered: an empty or null answer gives "(no results)"; a body without a data member or one
// that is not JSON is echoed; DATA matches case-insensitively; columns are the union of members in
// first-seen order; a missing member or null row becomes blank cells padded to their column,
// except the last; a list under data.data is the table; an empty inner list or a null data falls
// back to a key/value table; a list mixing objects and other values prints as JSON.
TEST(PrintRaw, TableFormat) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"data": []})", "(no results)\n"},
      {"null", "(no results)\n"},
      {"[1, 2]", "[1, 2]\n"},
      {"<html>oops</html>", "<html>oops</html>\n"},
      {"\"text\"", "\"text\"\n"},
      {R"({"DATA": [{"b": 1, "a": "x"}, {"a": "yy", "c": true}, null]})",
       "b  a   c\n"
       "1  x   \n"
       "   yy  true\n"
       "       \n"},
      {R"({"data": {"data": [{"id": 3}], "total": 1}})", "id\n3\n"},
      {R"({"data": {"data": [], "total": 0}})", "data:   []\ntotal:  0\n"},
      {R"({"data": [{"a": 1}, 2]})", "[\n  {\n    \"a\": 1\n  },\n  2\n]\n"},
      {R"({"data": {}})", "{}\n"},
      {R"({"data": "hello"})", "\"hello\"\n"},
      {R"({"data": null, "x": 1})", "data:  \nx:     1\n"},
  };
  for (const auto& [body, want] : cases) EXPECT_EQ(raw(body, "table"), want) << body;
}

TEST(PrintRaw, Cells) {
  // Cells show 3.0 as 3, 12345678.5 as 1.23456785e+07, null as nothing, a nested value as its
  // source text and 1e400, beyond a double, as written.
  EXPECT_EQ(
      raw(R"({"data": [{"i": 3, "f": 3.0, "h": 2.5, "g": 12345678.5, "t": true, "n": null, "o": {"k": [1, 2]}, "e": 2e-05, "big": 1e400}]})",
          "table"),
      "i  f  h    g               t     n  o              e      big\n"
      "3  3  2.5  1.23456785e+07  true     {\"k\": [1, 2]}  2e-05  1e400\n");
}

TEST(PrintRaw, JSONAndYAMLFormats) {
  // Of the two "b" members only the last is printed; keys come out sorted, '<' is escaped, and
  // 12345678901234567890 keeps its digits.
  const std::string body = R"({"b": [1, 2.50, 1e21], "a": {"z": "<", "y": null}, "b": 12345678901234567890})";
  EXPECT_EQ(raw(body, "json"),
            "{\n"
            "  \"a\": {\n"
            "    \"y\": null,\n"
            "    \"z\": \"\\u003c\"\n"
            "  },\n"
            "  \"b\": 12345678901234567890\n"
            "}\n");
  // YAML quotes "on" and the empty text, writes a list inside a list as a lone dash with the items
  // indented under it, and writes an empty map as {}.
  EXPECT_EQ(raw(R"({"list": [[1, 2], {}], "s": "", "k": "on", "m": {"x": 1234567}})", "yaml"),
            "k: \"on\"\n"
            "list:\n"
            "  -\n"
            "    - 1\n"
            "    - 2\n"
            "  - {}\n"
            "m:\n"
            "  x: 1.234567e+06\n"
            "s: \"\"\n");
  // A body that does not parse is echoed with a newline in both json and yaml.
  EXPECT_EQ(raw("not json", "json"), "not json\n");
  EXPECT_EQ(raw("not json", "yaml"), "not json\n");
  // A number a double cannot hold makes the json format echo the body instead of reformatting it.
  EXPECT_EQ(raw("[1e400]", "json"), "[1e400]\n");
  EXPECT_EQ(raw("[]", "yaml"), "[]\n");
  // A top-level text in yaml is written plain, without quotes.
  EXPECT_EQ(raw("\"x\"", "yaml"), "x\n");
}

}  // namespace tovi::output::testing
