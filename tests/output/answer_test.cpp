#include "output/answer.h"

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "json/writer.h"
#include "output/capture.h"

namespace tovi::output::testing {
namespace {

std::string direct(const std::string& body, const std::string& format) {
  return capture([&](std::ostream& f) { printRaw(body, format, f); });
}

std::string throughTree(const std::string& body, const std::string& format) {
  return capture([&](std::ostream& f) { printThroughTree(body, Shown::body, format, f); });
}

std::string answer(const std::string& body, const std::string& format) {
  return capture([&](std::ostream& f) { printAnswer(body, format, f); });
}

TEST(PrintRaw, StraightFromTheTextAsThroughTheTree) {
  const std::string bodies[] = {
      // Tables of every kind, and what they hand to JSON.
      R"({"data": []})",
      "null",
      " {} ",
      R"({"data": {}})",
      R"({"data": "x"})",
      R"({"data": null, "x": 1})",
      R"({"DATA": [{"b": 1, "a": "x"}, {"a": "yy", "c": true}, null]})",
      R"({"data": [null, {}]})",
      R"({"data": {"data": [{"id": 3}], "total": 1}})",
      R"({"data": {"data": [], "total": 0}})",
      R"({"data": [{"a": 1}, 2]})",
      R"({"data": [{"a": 1, "a": "last"}]})",
      R"({"b": 1, "a": 2, "b": {"c": [1]}})",
      R"({"data": {"Data": [{"x": 1}], "data": [{"y": 2}]}})",
      R"({"dAtA": null, "data": [{"z": 1}]})",
      // Cells: numbers, raw containers as sent, escapes and control characters, wide characters.
      R"({"data": [{"i": 3, "f": 3.0, "h": 2.5, "g": 12345678.5, "t": true, "n": null, "o": {"k": [1, 2]}, "e": 2e-05, "big": 1e400, "w": 9007199254740993}]})",
      R"({"n\u001b": "v\u0008", "\u65e5\u672c": "\u00e9\u0085\u007f", "esc": "\u001b]0;t\u0007", "s": "\ud800x"})",
      "{\"raw\": [\"\xc2\x85\x85\xff\", \"\x7f\"], \"text\": \"a\xe2\x85\x85\x85\"}",
      // A tab or a newline in a name or a cell: the aligner's business.
      R"({"a": "x\ty", "bb": 1})",
      R"({"a\n": 1})",
      R"({"data": [{"a": "1\n2", "b": 3}, {"a": 4}]})",
      "{\"data\": [{\"a\": [1,\n2]}]}",
      R"({"data": [{"a\tb": 1}]})",
      // JSON: sorted, duplicates, numbers either way, and what has no generic form.
      R"({"b": [1, 2.50, 1e21], "a": {"z": "<", "y": null}, "b": 12345678901234567890})",
      R"({"x": 1e400})",
      "[1e400, 1]",
      R"("\u2028 & <")",
      "[]",
      // Not JSON.
      "",
      "not json",
      "{\"a\":",
      "\x1b]0;t\x07\n\r",
  };
  for (const std::string& body : bodies) {
    for (const std::string format : {"json", "table"})
      EXPECT_EQ(direct(body, format), throughTree(body, format)) << format << ": " << body;
  }
}

TEST(PrintRaw, LongTextsGoOutInPiecesAsTheyWouldWhole) {
  // Texts and cells past the pieces they are written in, with characters of every length and
  // escapes at every offset, so that some piece boundary falls inside each kind (no tab or
  // newline, which would hand the table to the aligner).
  std::string plain, escaped, raw;
  for (int i = 0; plain.size() < (std::size_t{3} << 20); ++i)
    plain += i % 7 == 0 ? "\xe2\x80\xa8" : i % 3 == 0 ? "\xc3\xa9" : "\xf0\x9f\x8e\xae<";
  for (int i = 0; escaped.size() < (std::size_t{1} << 20); ++i)
    escaped += i % 5 == 0 ? "\\ud83d\\ude00" : i % 3 == 0 ? "\\u0085\\r" : "ab\xc2\x85\\\"";
  for (int i = 0; raw.size() < (std::size_t{300} << 10); ++i)
    raw += i % 4 == 0 ? "\"\xc2\x9b\x85\xff\"," : "[1,\"\xe6\x97\xa5\"],";
  raw = "[" + raw + "0]";
  const std::string bodies[] = {
      "{\"data\": {\"p\": \"" + plain + "\", \"e\": \"" + escaped + "\", \"r\": " + raw + "}}",
      "{\"data\": [{\"p\": \"" + plain + "\", \"r\": " + raw + "}, {\"e\": \"" + escaped + "\"}]}",
  };
  for (const std::string& body : bodies) {
    for (const std::string format : {"json", "table"})
      EXPECT_TRUE(direct(body, format) == throughTree(body, format)) << format;
  }
}

TEST(PrintRaw, ALargeListAsThroughTheTree) {
  // Megabytes of items, which go to the workers in chunks: objects with equal names, nested
  // lists, escapes, controls, numbers either way, and a text longer than a chunk among them.
  std::string items;
  for (int i = 0; items.size() < (std::size_t{3} << 20); ++i) {
    items += "{\"id\": " + std::to_string(i) + ", \"b\": [" + std::to_string(i % 7) +
             ".50, [], {}, [[1e5]]], \"a\": " + (i % 11 == 0 ? "\"<\\u00e9\\n\xc3\xa9\xff\x7f\xc2\x85\"" : "null") +
             ", \"id\": \"last\"},";
    if (i == 3000) items += "\"" + std::string(300000, 'x') + "&\",";
  }
  const std::string body = "{\"data\": {\"n\": 1, \"list\": [" + items + "0], \"z\": [1]}}";
  const std::string printed = direct(body, "json");
  EXPECT_TRUE(printed == throughTree(body, "json"));
  // The workers' items are escaped for the terminal as the rest is.
  EXPECT_EQ(printed.find_first_of("\x7f\x85"), std::string::npos);
  EXPECT_NE(printed.find("\\u007f\\u0085"), std::string::npos);
  EXPECT_TRUE(answer(body, "json") ==
              capture([&](std::ostream& f) { printThroughTree(body, Shown::loneData, "json", f); }));
}

TEST(PrintRaw, ListTablesOfManyRowsAsThroughTheTree) {
  // Output blocks' worth of rows whose members vary from row to row: new columns late in the
  // list, equal names within a row, names with escapes, nulls, missing members and cells of
  // every kind; then the same rows with one that hands the table to the aligner near the end.
  std::string rows;
  for (int i = 0; rows.size() < (std::size_t{3} << 20); ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0: rows += "{\"id\": " + n + ", \"name\": \"r\u00e9 " + n + "\", \"score\": " + n + ".25},"; break;
      case 1: rows += "{\"name\": \"\xe6\x97\xa5" + n + "\", \"id\": -0, \"id\": \"last " + n + "\"},"; break;
      case 2: rows += "{\"sc\\u006fre\": 1e5, \"n\\u001b\": \"\\u009b\x7f\", \"id\": null},"; break;
      case 3: rows += "null,{},"; break;
      case 4: rows += "{\"flags\": [true, null], \"id\": 9007199254740993, \"ok\": false},"; break;
      default: rows += "{\"id\": " + n + ", \"late\": {\"k\": \"\xc2\x85\"}},"; break;
    }
  }
  const std::string list = "{\"data\": [" + rows + "{\"id\": 0}], \"total\": 1}";
  const std::string fallsBack = "{\"data\": [" + rows + "{\"id\": \"a\\tb\"}, {\"id\": 1}]}";
  for (const std::string& body : {list, fallsBack})
    EXPECT_TRUE(direct(body, "table") == throughTree(body, "table")) << body.substr(body.size() - 40);
  const std::string table = direct(list, "table");
  // The escaped name is the same column as the plain one; a name's controls are shown escaped.
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "id                name      score     n\\u001b       flags         ok     late");
}

TEST(PrintRaw, ABodyShownAsTextIsWrittenWithItsControlsEscaped) {
  // A list (or any value but an object) is shown in a table as the text received, the blanks
  // around it kept and its controls escaped: here megabytes of it, with DEL, C1 controls and
  // characters of every length at every offset, so that they meet any boundary the writing has.
  std::string items, shown;
  for (int i = 0; items.size() < (std::size_t{3} << 20); ++i) {
    items += i % 3 == 0 ? "\"\x7f\xc2\x9b\xe6\x97\xa5\"," : i % 3 == 1 ? "{\"a\": \"\xf0\x9f\x8e\xae\"}," : "12.50,";
    shown += i % 3 == 0 ? "\"\\u007f\\u009b\xe6\x97\xa5\"," : i % 3 == 1 ? "{\"a\": \"\xf0\x9f\x8e\xae\"}," : "12.50,";
  }
  const std::string list = " [" + items + "0]\n";
  const std::pair<std::string, std::string> cases[] = {
      {list, " [" + shown + "0]\n\n"},
      {"\"\xc2\x85\"", "\"\\u0085\"\n"},
      {" 1.50 ", " 1.50 \n"},
  };
  for (const auto& [body, want] : cases) {
    EXPECT_TRUE(direct(body, "table") == want);
    EXPECT_TRUE(direct(body, "table") == throughTree(body, "table"));
  }
  // The envelope's lone "data" member is shown without the envelope.
  const std::string answered = capture([&](std::ostream& f) { printAnswer("{\"data\":" + list + "}", "table", f); });
  EXPECT_TRUE(answered == "[" + shown + "0]\n");
}

TEST(PrintRaw, JSONInATableIsEscapedForTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\"data\": \"x\x7f\xc2\x85\", \"n\": 1}", "\"x\\u007f\\u0085\"\n"},
      {"{\"data\": [{\"a\": 1}, \"\x7f\xc2\x9b\"]}", "[\n  {\n    \"a\": 1\n  },\n  \"\\u007f\\u009b\"\n]\n"},
      // What has no generic form as well.
      {"{\"data\": [1e400, \"\x7f\xc2\x9b\"]}", "[\n  1e400,\n  \"\\u007f\\u009b\"\n]\n"},
  };
  for (const auto& [body, want] : cases) {
    EXPECT_EQ(direct(body, "table"), want) << body;
    EXPECT_EQ(throughTree(body, "table"), want) << body;
  }
}

TEST(PrintRaw, ABodyThatIsNotJSONShowsControlCharactersEscaped) {
  const std::string body = "\x1b]0;pwned\x07\x1b[31mRED\nline two\r\xc2\x9b\x9b\tend";
  for (const std::string format : {"json", "yaml", "table"})
    EXPECT_EQ(direct(body, format), "\\u001b]0;pwned\\u0007\\u001b[31mRED\nline two\\u000d\\u009b\\u009b\tend\n");
}

TEST(PrintRaw, ABodyShownAsTextKeepsItsCRLFLineEnds) {
  // A CR directly before a LF ends a line, also where the body is written a block at a time; a
  // lone CR is escaped.
  const std::string blockLong(json::Writer::blockSize - 1, 'x');
  struct Case {
    std::string body;
    std::vector<std::string> formats;
    std::string shown;
  };
  const Case cases[] = {
      {"<html>\r\n<p>busy</p>\r\n</html>\r\n", {"json", "yaml", "table"}, "<html>\r\n<p>busy</p>\r\n</html>\r\n\n"},
      {"a\rb\r\r\nc\r", {"json", "table"}, "a\\u000db\\u000d\r\nc\\u000d\n"},
      {blockLong + "\r\n" + blockLong + "\r\ry", {"table"}, blockLong + "\r\n" + blockLong + "\\u000d\\u000dy\n"},
      // JSON that a table shows as it stands.
      {"[1,\r\n \"\xc2\x85\"]\r\n", {"table"}, "[1,\r\n \"\\u0085\"]\r\n\n"},
  };
  for (const Case& c : cases) {
    for (const std::string& format : c.formats) {
      EXPECT_TRUE(direct(c.body, format) == c.shown) << format << ": " << c.body.substr(0, 40);
      EXPECT_TRUE(throughTree(c.body, format) == c.shown) << format << ": " << c.body.substr(0, 40);
    }
  }
}

TEST(PrintAnswer, ShowsTheLoneDataMember) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"data": {"b": 1, "a": 2}})", "{\n  \"a\": 2,\n  \"b\": 1\n}\n"},
      {R"({"data": [1]})", "[\n  1\n]\n"},
      {R"({"\u0064ata": 3})", "3\n"},
      {R"({"data": null})", "{\n  \"data\": null\n}\n"},
      {R"({"data": 1, "x": 2})", "{\n  \"data\": 1,\n  \"x\": 2\n}\n"},
      {R"({"data": 1, "data": 2})", "{\n  \"data\": 2\n}\n"},
      {R"({"Data": 1})", "{\n  \"Data\": 1\n}\n"},
      {R"({"data": {"x": 1e400} })", "{\"x\": 1e400}\n"},
      // Shown as received, its controls escaped as in any other shown text.
      {"{\"data\": {\"x\": 1e400, \"s\": \"\x7f\xc2\x85\xc2\x9b[2J\"}}",
       "{\"x\": 1e400, \"s\": \"\\u007f\\u0085\\u009b[2J\"}\n"},
      {R"([{"data": 1}])", "[\n  {\n    \"data\": 1\n  }\n]\n"},
  };
  for (const auto& [body, want] : cases) EXPECT_EQ(answer(body, "json"), want) << body;
  EXPECT_EQ(answer(R"({"data": {"b": 1, "a": "x"}})", "table"), "b:  1\na:  x\n");
}

// A stream whose every write runs out of memory, as a large print's buffers do under a limit.
class OutOfMemoryBuffer : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize) override { throw std::bad_alloc(); }
  int_type overflow(int_type) override { throw std::bad_alloc(); }
};

TEST(PrintRaw, RunningOutOfMemoryNamesWhatWasPrinted) {
  const std::pair<std::string, std::string> cases[] = {
      {"table", "out of memory while printing the answer as a table"},
      {"json", "out of memory while printing the answer as JSON"},
      {"yaml", "out of memory while printing the answer as YAML"},
  };
  for (const auto& [format, want] : cases) {
    for (const std::string body : {R"({"data": [{"a": "x\ty"}]})", R"({"b": 1})", "not JSON"}) {
      OutOfMemoryBuffer buffer;
      std::ostream out(&buffer);
      out.exceptions(std::ios::badbit);  // the stream hands on what its buffer throws
      try {
        printAnswer(body, format, out);
        ADD_FAILURE() << "no error: " << format << " " << body;
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), want) << body;
      }
    }
  }
}

}  // namespace
}  // namespace tovi::output::testing
