#include "json/source_print.h"

#include <gtest/gtest.h>

#include <string>

#include "json/error.h"
#include "json/escape.h"
#include "json/generic.h"
#include "json/reader.h"
#include "json/value.h"
#include "support/same_text.h"

namespace tovi::json {
namespace {

std::string throughTree(const std::string& text, int indent = 2, Escaping escaping = Escaping::kept) {
  std::string out;
  Writer w(out, indent, {}, Writer::blockSize, escaping);
  writeGeneric(w, parse(text).root());
  return out;
}

std::string fromSource(const std::string& text, int indent = 2, Escaping escaping = Escaping::kept) {
  std::string out;
  Writer w(out, indent, {}, Writer::blockSize, escaping);
  const Outline outline = Outline::read(text);
  writeGenericSource(w, outline, outline.root());
  return out;
}

std::string nested(std::size_t depth, char open, char close) {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(WriteGenericSource, WritesWhatTheTreeWrites) {
  const std::string cases[] = {
      // Empty containers and scalars at the top.
      "{}",
      "[]",
      " [ ] ",
      "null",
      "true",
      "false",
      "\"s\"",
      "-0",
      "1.50",
      " 7 ",
      R"({"a":{},"b":[],"c":[{}],"d":[[]]})",
      // Duplicate names: the last counts, sorted bytewise, escaped names decoded first.
      R"({"b":1,"a":2,"b":3,"a":{"x":1,"x":[2]}})",
      R"({"\u0062":1,"b":2,"\u00e9":3,"é":4,"Z":5,"a\"":6,"a":7})",
      R"({"k":{"z":1,"y":{"k":2,"j":3}},"a":[{"d":1,"c":2},{"b":3}]})",
      // Escapes, the characters the writer escapes, separators, invalid UTF-8 and surrogates.
      R"(["\"\\\/\b\f\n\r\t","\u0000\u001f\u007f\u0080\u009f","<>&\u003c\u2028\u2029","\u00e9\u65e5"])",
      R"(["\ud83d\ude00","\ud800","\udc00","\ud800\u0041","\ud800\ud800\udc00","x\ud83d"])",
      "[\"\xe2\x80\xa8\xe2\x80\xa9\", \"\xff\xfe\", \"a\xc3\", \"\xed\xa0\x80\", \"\xf4\x90\x80\x80\", \"\xc2\x85\"]",
      "{\"\xff\":1,\"\xef\xbf\xbd\":2}",
      // Numbers on both sides of the rule.
      "[0,-0,999999999999999,1000000000000000,9007199254740993,1152921504606846976,18446744073709551617]",
      "[0.5,1.50,5.0,0.0,-0.0,0.000001,0.0000001,0.123456789012345,0.1234567890123456,1e5,1E+2,2.5e-3,1e-400,1e21]",
      "[99999999999999999999999999999999999999,100000000000000000000000000000000000000,1e308]",
      // More members than are sorted by insertion, with equal names.
      R"({"t":1,"s":2,"r":3,"q":4,"p":5,"o":6,"n":7,"m":8,"l":9,"k":10,"j":11,"i":12,"h":13,"g":14,"f":15,"e":16,"d":17,"t":18,"c":19,"b":20,"a":21,"s":22})",
      // Long texts: escapes and characters across the pieces they are escaped in.
      "[\"" + std::string(1020, 'a') + "<\\u00e9\xc3\xa9\\ud83d\\ude00\xe2\x80\xa8" + std::string(70000, 'b') +
          "\\n\"]",
      "[\"" + std::string(65530, 'a') + "\xf0\x9f\x8e\xae\xff&\\u2029" + std::string(2000, '\xc3') + "\"]",
      // White space everywhere.
      " { \"a\" : [ 1 , { \"b\" : null } ] , \"c\" : \"d\" } ",
  };
  for (const std::string& text : cases) {
    EXPECT_SAME_TEXT(fromSource(text), throughTree(text)) << text;
    EXPECT_SAME_TEXT(fromSource(text, 2, Escaping::terminal), throughTree(text, 2, Escaping::terminal)) << text;
  }
}

// DEL and the C1 controls, sent as they are or escaped, in names and values, in checked UTF-8
// and not, and across the pieces a text is escaped in: \u escapes on both paths for a terminal,
// the characters themselves otherwise.
TEST(WriteGenericSource, EscapesDELAndC1ControlsForATerminal) {
  const std::string a(1023, 'a');
  struct Case {
    std::string text;
    std::string kept;
    std::string terminal;
  };
  const Case cases[] = {
      {"{\"k\xc2\x85\":[\"a\xc2\x9b\x7f\",\"\xc2\xa0\xc2\x80\"]}",
       "{\"k\xc2\x85\":[\"a\xc2\x9b\x7f\",\"\xc2\xa0\xc2\x80\"]}",
       "{\"k\\u0085\":[\"a\\u009b\\u007f\",\"\xc2\xa0\\u0080\"]}"},
      {R"({"\u009bk":"\u0080\u009f\u007f\u00a0"})", "{\"\xc2\x9bk\":\"\xc2\x80\xc2\x9f\x7f\xc2\xa0\"}",
       "{\"\\u009bk\":\"\\u0080\\u009f\\u007f\xc2\xa0\"}"},
      {"[\"\xc2\x85\xff\",\"\x85\",{\"\xc2\x9f\xfe\":0}]",
       "[\"\xc2\x85\xef\xbf\xbd\",\"\xef\xbf\xbd\",{\"\xc2\x9f\xef\xbf\xbd\":0}]",
       "[\"\\u0085\xef\xbf\xbd\",\"\xef\xbf\xbd\",{\"\\u009f\xef\xbf\xbd\":0}]"},
      {"[\"" + a + "\xc2\x9b" + a + "\xc2\x85\x7f\"]", "[\"" + a + "\xc2\x9b" + a + "\xc2\x85\x7f\"]",
       "[\"" + a + "\\u009b" + a + "\\u0085\\u007f\"]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fromSource(c.text, 0), c.kept) << c.text.substr(0, 40);
    EXPECT_EQ(throughTree(c.text, 0), c.kept) << c.text.substr(0, 40);
    EXPECT_EQ(fromSource(c.text, 0, Escaping::terminal), c.terminal) << c.text.substr(0, 40);
    EXPECT_EQ(throughTree(c.text, 0, Escaping::terminal), c.terminal) << c.text.substr(0, 40);
  }
}

// Compact: indented, the deepest documents grow with the square of their depth.
TEST(WriteGenericSource, TakesTheDeepestDocuments) {
  const std::string lists = nested(10000, '[', ']');
  EXPECT_SAME_TEXT(fromSource(lists, 0), throughTree(lists, 0));
  std::string objects;
  for (int i = 0; i < 9999; ++i) objects += "{\"k\":";
  objects += "1" + std::string(9999, '}');
  EXPECT_SAME_TEXT(fromSource(objects, 0), throughTree(objects, 0));
}

TEST(OutlineRead, FailsAsTheReaderFails) {
  const std::string cases[] = {
      "",
      " ",
      "{",
      "[1,]",
      "{\"a\" 1}",
      "{\"a\":1,}",
      "01",
      "1.",
      "-",
      "1e",
      "tru",
      "nul",
      "\"\\x\"",
      "\"\\u12g4\"",
      "\"a\x01\"",
      "[1] 2",
      "\"",
      "{1:2}",
      nested(10001, '[', ']'),
  };
  for (const std::string& text : cases) {
    std::string treeError, outlineError;
    try {
      parse(text);
    } catch (const SyntaxError& e) {
      treeError = std::string(e.what()) + "@" + std::to_string(e.offset());
    }
    try {
      Outline::read(text);
    } catch (const SyntaxError& e) {
      outlineError = std::string(e.what()) + "@" + std::to_string(e.offset());
    }
    EXPECT_FALSE(treeError.empty()) << text;
    EXPECT_EQ(outlineError, treeError) << text;
  }
}

TEST(OutlineRead, TellsWhetherEveryStringIsUTF8) {
  struct Case {
    std::string text;
    utf8::Status status;
  };
  const Case cases[] = {
      {"[1,true,null]", utf8::Status::valid},
      {"{\"caf\xc3\xa9\":\"\\n\xe6\x97\xa5\\u00e9\"}", utf8::Status::valid},
      {"[\"\xff\"]", utf8::Status::unchecked},
      {"[\"\\n\xc3\"]", utf8::Status::unchecked},         // after an escape
      {"{\"\xed\xa0\x80\":1}", utf8::Status::unchecked},  // a surrogate, in a name
  };
  for (const Case& c : cases) EXPECT_EQ(Outline::read(c.text).stringBytes(), c.status) << c.text;
}

// Indents longer than the writer's line of blanks.
TEST(WriteGenericSource, IndentsDeeperThanALineOfBlanks) {
  std::string expected;
  for (std::size_t depth = 0; depth < 300; ++depth) expected += (depth ? "\n" + std::string(2 * depth, ' ') : "") + "[";
  expected += "\n" + std::string(600, ' ') + "1";
  for (std::size_t depth = 300; depth-- > 0;) expected += "\n" + std::string(2 * depth, ' ') + "]";
  EXPECT_SAME_TEXT(fromSource(std::string(300, '[') + "1" + std::string(300, ']')), expected);
}

TEST(OutlineRead, FlagsNumbersBeyondDouble) {
  EXPECT_TRUE(Outline::read("[1,{\"a\":1e400}]").holdsNumberBeyondDouble());
  EXPECT_FALSE(Outline::read("[1e-400," + std::string(400, '9') + "]").holdsNumberBeyondDouble());
}

// The containers of at least minBytes that the walk hands on, as "items <text>" or "members
// <names>", each written by its hook as the walk would write it.
std::string handedOn(const std::string& text, std::size_t minBytes) {
  const Outline outline = Outline::read(text);
  std::string out, handed;
  Writer w(out, 0);
  const LargeContainers large{minBytes,
                              [&](Writer& arrayWriter, const SourceValue& array) {
                                handed += "items " + std::string(array.text()) + "; ";
                                Outline::Cursor items = outline.children(array);
                                writeGenericItems(arrayWriter, outline, items, SIZE_MAX);
                              },
                              [&](Writer& objectWriter, std::span<const SortedMember> members) {
                                handed += "members";
                                for (const SortedMember& m : members) handed += " " + std::string(m.name);
                                handed += "; ";
                                writeGenericMembers(objectWriter, outline, members);
                              }};
  writeGenericSource(w, outline, outline.root(), &large);
  EXPECT_EQ(out, fromSource(text, 0)) << text;
  return handed;
}

TEST(WriteGenericSource, HandsOnLargeContainers) {
  const std::pair<std::string, std::string> cases[] = {
      // An object of small members is handed on whole, its members sorted, the last of equal names counting.
      {R"({"b": [1], "a": {"x": 1}, "b": 2})", "members a b; "},
      // An object with a large member stays in the walk, which hands that member on.
      {R"({"n": 1, "list": [1, 2, 3, 4, 5, 6, 7]})", "items [1, 2, 3, 4, 5, 6, 7]; "},
      {R"([{"k": 1}, [1, 2, 3, 4, 5, 6, 7, 8]])", "items [{\"k\": 1}, [1, 2, 3, 4, 5, 6, 7, 8]]; "},
      // Small containers are walked where they are.
      {R"({"a": 1})", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(handedOn(text, 20), want) << text;
}

}  // namespace
}  // namespace tovi::json
