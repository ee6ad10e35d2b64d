#include "json/source_print.h"

#include <gtest/gtest.h>

#include <string>

#include "json/error.h"
#include "json/generic.h"
#include "json/value.h"

namespace tovi::json {
namespace {

std::string throughTree(const std::string& text, int indent = 2) {
  std::string out;
  Writer w(out, indent);
  writeGeneric(w, parse(text).root());
  return out;
}

std::string fromSource(const std::string& text, int indent = 2) {
  std::string out;
  Writer w(out, indent);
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
      // White space everywhere.
      " { \"a\" : [ 1 , { \"b\" : null } ] , \"c\" : \"d\" } ",
  };
  for (const std::string& text : cases) EXPECT_EQ(fromSource(text), throughTree(text)) << text;
}

// Compact: indented, the deepest documents grow with the square of their depth.
TEST(WriteGenericSource, TakesTheDeepestDocuments) {
  const std::string lists = nested(10000, '[', ']');
  EXPECT_EQ(fromSource(lists, 0), throughTree(lists, 0));
  std::string objects;
  for (int i = 0; i < 9999; ++i) objects += "{\"k\":";
  objects += "1" + std::string(9999, '}');
  EXPECT_EQ(fromSource(objects, 0), throughTree(objects, 0));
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

TEST(OutlineRead, FlagsNumbersBeyondDouble) {
  EXPECT_TRUE(Outline::read("[1,{\"a\":1e400}]").holdsNumberBeyondDouble());
  EXPECT_FALSE(Outline::read("[1e-400," + std::string(400, '9') + "]").holdsNumberBeyondDouble());
}

}  // namespace
}  // namespace tovi::json
