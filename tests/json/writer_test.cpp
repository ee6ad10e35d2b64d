/*
 * Tests for the JSON writer that compare its whole output with expected text. They cover direct
 * calls with and without indentation, texts escaped under the kept and terminal escapings, parsed
 * values written back with their literals kept, float formatting, values written through
 * writeGeneric, string tokens written as their decoded text, and large output drained in blocks.
 * Most tests build a Writer over a std::string and read that string afterwards. reformat parses a
 * text and writes its root back, so each of its checks tests the reader and the writer together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/error.h"
#include "json/escape.h"
#include "json/float_format.h"
#include "json/generic.h"
#include "json/outline.h"
#include "json/reader.h"
#include "json/utf8.h"
#include "json/writer.h"

namespace tovi::json {
namespace {

// The empty braces give no drain, so the whole output is expected to stay in out, which is what
// callers compare.
std::string reformat(const std::string& text, int indent, Escaping escaping = Escaping::kept) {
  std::string out;
  Writer w(out, indent, {}, Writer::blockSize, escaping);
  w.value(parse(text).root());
  return out;
}

// WritesTokensAsTheirDecodedText loops over these, so each token is checked under both escapings.
constexpr Escaping bothEscapings[] = {Escaping::kept, Escaping::terminal};

TEST(Writer, IndentsByLevel) {
  std::string out;
  Writer w(out, 2);
  w.beginObject();
  w.key("a");
  w.integer(1);
  w.key("list");
  w.beginArray();
  w.string("x");
  w.beginObject();
  w.endObject();
  w.beginArray();
  w.endArray();
  w.endArray();
  w.key("none");
  w.null();
  w.endObject();
  // With indent 2, each level adds two spaces and a key is followed by ": ". An empty object or
  // array stays on one line as {} or [].
  EXPECT_EQ(out, "{\n  \"a\": 1,\n  \"list\": [\n    \"x\",\n    {},\n    []\n  ],\n  \"none\": null\n}");
}

TEST(Writer, CompactHasNoBlanks) {
  std::string out;
  Writer w(out);
  w.beginObject();
  w.key("a");
  w.beginArray();
  w.boolean(true);
  w.number(2.5);
  // The largest 64-bit unsigned value, 2^64-1, must come out with every digit.
  w.unsignedInteger(18446744073709551615u);
  w.endArray();
  w.endObject();
  EXPECT_EQ(out, R"({"a":[true,2.5,18446744073709551615]})");
}

TEST(Writer, EscapesTexts) {
  struct Case {
    std::string text;
    std::string kept;
    std::string terminal;  // empty: as kept
  };
  const Case cases[] = {
      {"plain", R"("plain")", ""},
      {"q\"b\\", R"("q\"b\\")", ""},
      {"\n\r\t", R"("\n\r\t")", ""},
      {std::string("\x01\x1f\b\f", 4), R"("\u0001\u001f\u0008\u000c")", ""},
      {std::string("nul\0", 4), R"("nul\u0000")", ""},
      {"<a & b>", R"("\u003ca \u0026 b\u003e")", ""},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")", ""},
      // DEL and the C1 controls as the other controls on a terminal, as they are elsewhere; the
      // characters after them as they are.
      {"\x7f\xc2\x80\xc2\x85x\xc2\x9b\xc2\x9f\xc2\xa0\xc2\xa9",
       "\"\x7f\xc2\x80\xc2\x85x\xc2\x9b\xc2\x9f\xc2\xa0\xc2\xa9\"",
       "\"\\u007f\\u0080\\u0085x\\u009b\\u009f\xc2\xa0\xc2\xa9\""},
      {"\x85\x9b\xc2", R"("\ufffd\ufffd\ufffd")", ""},  // lone bytes are not UTF-8
      {"é中😀", "\"é中😀\"", ""},
      {"a\xff"
       "b\xc3",
       R"("a\ufffdb\ufffd")", ""},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")", ""},  // an encoded surrogate is not UTF-8
  };
  for (const Case& c : cases) {
    std::string kept, terminal;
    Writer(kept).string(c.text);
    Writer(terminal, 0, {}, Writer::blockSize, Escaping::terminal).string(c.text);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(terminal, c.terminal.empty() ? c.kept : c.terminal);
  }
}

TEST(Writer, ReformatsRawValuesKeepingOrderAndLiterals) {
  const std::string text =
      " { \"b\" : [ 1.50 , 12345678901234567890, {} , [ ] ], \"a\":\"x\\u00e9\\/<&>\", \"b\":{\"c\" :null} } ";
  EXPECT_EQ(reformat(text, 0),
            R"({"b":[1.50,12345678901234567890,{},[]],"a":"x\u00e9\/\u003c\u0026\u003e","b":{"c":null}})");
  EXPECT_EQ(reformat(text, 2),
            "{\n"
            "  \"b\": [\n"
            "    1.50,\n"
            "    12345678901234567890,\n"
            "    {},\n"
            "    []\n"
            "  ],\n"
            "  \"a\": \"x\\u00e9\\/\\u003c\\u0026\\u003e\",\n"
            "  \"b\": {\n"
            "    \"c\": null\n"
            "  }\n"
            "}");
  // A raw U+2028 in a parsed string is escaped even under the kept escaping.
  EXPECT_EQ(reformat("\"\xe2\x80\xa8\"", 0), R"("\u2028")");
  // Escapes stay as they are; DEL and the C1 controls are escaped for a terminal only.
  const std::string controls = "{\"\xc2\x9b\":\"\xc2\x85\\u0085\x7f\\u007f\xc2\xa0\"}";
  EXPECT_EQ(reformat(controls, 0), controls);
  EXPECT_EQ(reformat(controls, 0, Escaping::terminal), "{\"\\u009b\":\"\\u0085\\u0085\\u007f\\u007f\xc2\xa0\"}");
  EXPECT_EQ(reformat(R"("a\"b\\")", 0), R"("a\"b\\")");
}

TEST(Writer, NestsRawValuesAtTheCurrentDepth) {
  std::string out;
  Writer w(out, 2);
  w.beginObject();
  w.key("raw");
  // The raw text is re-indented to the depth it lands at, so its members sit at 4 and 6 spaces
  // rather than as written.
  w.rawValue(R"({"k": [1]})");
  w.endObject();
  EXPECT_EQ(out, "{\n  \"raw\": {\n    \"k\": [\n      1\n    ]\n  }\n}");
}

TEST(FormatFloat, JSONForm) {
  const std::pair<double, std::string> cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {2.5, "2.5"},
      {-3.25, "-3.25"},
      {0.1, "0.1"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1.25e-10, "1.25e-10"},
      {123456789, "123456789"},
      {12345678.5, "12345678.5"},
      {9007199254740993.0, "9007199254740992"},
      {12345678901234567890.0, "12345678901234567000"},
      {-0.000123, "-0.000123"},
      {5e-324, "5e-324"},
  };
  // Plain digits are used up to 1e20 and an exponent from 1e21. Small numbers are plain down to
  // 0.000001 and use an exponent from 1e-7, with + only on positive exponents. 9007199254740993.0
  // is already 2^53 as a double, so it prints 9007199254740992.
  for (const auto& [x, want] : cases) EXPECT_EQ(formatFloatJSON(x), want) << want;
}

TEST(FormatFloat, JSONRejectsWhatJSONCannotHold) {
  EXPECT_THROW(formatFloatJSON(std::nan("")), EncodeError);
  EXPECT_THROW(formatFloatJSON(std::numeric_limits<double>::infinity()), EncodeError);
  std::string out;
  Writer w(out);
  try {
    // number() throws EncodeError for -Inf, and the check on out shows nothing was written before
    // the throw.
    w.number(-std::numeric_limits<double>::infinity());
    ADD_FAILURE();
  } catch (const EncodeError& e) {
    EXPECT_STREQ(e.what(), "unsupported value: -Inf");
  }
  EXPECT_EQ(out, "");
}

TEST(WriteGeneric, SortsEveryObjectAndKeepsIntegerLiterals) {
  // writeGeneric sorts the keys of every object at every depth and keeps only the last of equal
  // keys ("j":3). Integer literals beyond what a double holds keep their digits. Other numbers go
  // through double: 1e-400 underflows to 0 and -0, 2.50 becomes 2.5 and 1E2 becomes 100.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"b":[{"y":1,"x":2},[]],"a":{"k":[{"q":1,"p":2}],"j":2,"j":3},"c":{}})",
       R"({"a":{"j":3,"k":[{"p":2,"q":1}]},"b":[{"x":2,"y":1},[]],"c":{}})"},
      {"[76561198012345679,-76561198012345679,9007199254740992,123456789012345678901234567890]",
       "[76561198012345679,-76561198012345679,9007199254740992,123456789012345678901234567890]"},
      {"[1e-400,-1e-400,2.50,1E2,100000000000000000000000]", "[0,-0,2.5,100,100000000000000000000000]"},
  };
  for (const auto& [in, want] : cases) {
    std::string out;
    Writer w(out);
    writeGeneric(w, parse(in).root());
    EXPECT_EQ(out, want) << in;
  }
}

TEST(WriteGeneric, HandlesTheReadersDeepestDocument) {
  // 10000 nested arrays must be written back unchanged by writeGeneric.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  std::string out;
  Writer w(out);
  writeGeneric(w, parse(deep).root());
  EXPECT_EQ(out, deep);
}

// A string token and a name are written as string() writes the decoded text, whether or not
// the bytes are known to be UTF-8, short or long, wherever the pieces they are escaped in end.
TEST(Writer, WritesTokensAsTheirDecodedText) {
  std::vector<std::string> tokens = {
      R"("")",
      R"("plain")",
      R"("\"\\\/\b\f\n\r\t\u0000\u001f\u007f<>&\u003c")",
      R"("\u00e9\u65e5\ud83d\ude00\ud800\udc00x\ud800\u0041\udc00\u2028\u2029")",
      "\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xae \xe2\x80\xa8\xe2\x80\xa9 \xe2\x82\xac\"",
      "\"\xff\xc3\xed\xa0\x80\xf4\x90\x80\x80 \xc2\x85\x7f\"",
      R"("\u0085\u009b\u007f\u00a0")",
  };
  // Runs of these lengths on both sides move the special characters in the middle to different
  // offsets relative to wherever the writer's pieces end.
  for (const std::size_t before : {160u, 170u, 1021u, 1024u, 65533u, 65536u, 140000u})
    tokens.push_back("\"" + std::string(before, 'a') + "\xe2\x80\xa8\\ud83d\\ude00<\xc3\xa9\xc2\x9b\x7f" +
                     std::string(before, 'b') + "\"");
  for (const Escaping escaping : bothEscapings) {
    for (const std::string& token : tokens) {
      // The expected output is string() and key() applied to the parsed text, with the same indent
      // and escaping as the token write.
      const std::string decoded(parse(token).root().asString());
      std::string expected, expectedName;
      Writer(expected, 2, {}, Writer::blockSize, escaping).string(decoded);
      Writer(expectedName, 0, {}, Writer::blockSize, escaping).key(decoded);
      for (const utf8::Status status : {utf8::Status::unchecked, utf8::Status::valid}) {
        // The valid status is only tried when Outline reports the token's bytes valid, so tokens
        // holding invalid bytes are written only as unchecked.
        if (status == utf8::Status::valid && Outline::read(token).stringBytes() != status) continue;
        std::string out, name;
        Writer(out, 2, {}, Writer::blockSize, escaping).stringToken(token, status);
        EXPECT_EQ(out, expected) << token.substr(0, 80);
        // A decoded text is UTF-8 whatever its token held.
        Writer(name, 0, {}, Writer::blockSize, escaping).key(decoded, utf8::Status::valid);
        EXPECT_EQ(name, expectedName) << token.substr(0, 80);
      }
    }
  }
}

TEST(Writer, DrainsLargeTextInBlocks) {
  std::string items = "[";
  for (int i = 0; i < 200000; ++i) items += "\"abcdefgh\",";
  items += "0]";
  std::string out, drained;
  int drains = 0;
  // The drain must get at least blockSize bytes each time and clears the block so writing
  // continues into an empty buffer. What is left below a block stays in out, so the drained text
  // plus out must equal the compact input exactly.
  Writer w(out, 0, [&](std::string& block) {
    EXPECT_GE(block.size(), Writer::blockSize);
    drained += block;
    block.clear();
    ++drains;
  });
  w.value(parse(items).root());
  EXPECT_GT(drains, 0);
  EXPECT_EQ(drained + out, items);
}

}  // namespace
}  // namespace tovi::json
