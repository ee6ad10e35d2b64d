/*
 * Drives parse over malformed and well-formed text and checks the exact SyntaxError message for
 * each kind of syntax fault. It checks the nesting limit, and that every value keeps its raw
 * source slice. It also checks member order and lookup among duplicates, iteration over items, and
 * string decoding, where bad input becomes U+FFFD. Finally it covers the scalar accessors with
 * their TypeError messages, and confirms that a Document still reads its own text after a move.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/error.h"
#include "json/kind_check.h"
#include "json/reader.h"
#include "json/value.h"

namespace tovi::json {
namespace {

// Pairs an input with the exact text that SyntaxError::what() must return for it.
struct SyntaxCase {
  std::string text;
  std::string message;
};

TEST(Reader, RejectsMalformedText) {
  // Input cut off anywhere, even inside an escape or a multi-byte character, yields the
  // end-of-input message instead of a complaint about a character. "01" fails after the top-level
  // value because a leading zero ends the number.
  const SyntaxCase cases[] = {
      {"", "unexpected end of JSON input"},
      {"   ", "unexpected end of JSON input"},
      {"{\"a\":", "unexpected end of JSON input"},
      {"[1, 2", "unexpected end of JSON input"},
      {"\"abc", "unexpected end of JSON input"},
      {"tru", "unexpected end of JSON input"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"[1,]", "invalid character ']' looking for beginning of value"},
      {"{\"a\" 1}", "invalid character '1' after object key"},
      {"{\"a\":1 \"b\":2}", "invalid character '\"' after object key:value pair"},
      {"{1:2}", "invalid character '1' looking for beginning of object key string"},
      {"{\"a\":1,}", "invalid character '}' looking for beginning of object key string"},
      {"[1 2]", "invalid character '2' after array element"},
      {"{} x", "invalid character 'x' after top-level value"},
      {"01", "invalid character '1' after top-level value"},
      {"-x", "invalid character 'x' in numeric literal"},
      {"1.x", "invalid character 'x' after decimal point in numeric literal"},
      {"1e+", "unexpected end of JSON input"},
      {"1ex", "invalid character 'x' in exponent of numeric literal"},
      {"nul1", "invalid character '1' in literal null (expecting 'l')"},
      {"\"a\nb\"", "invalid character '\\n' in string literal"},
      {"\"\\x\"", "invalid character 'x' in string escape code"},
      {"\"\\u12g4\"", "invalid character 'g' in \\u hexadecimal character escape"},
      // Past an escape or a character beyond ASCII the scan goes on checking.
      {"\"\\n\x01\"", "invalid character '\\x01' in string literal"},
      {"\"\xc3\xa9\x01\"", "invalid character '\\x01' in string literal"},
      {"\"\xff\t\"", "invalid character '\\t' in string literal"},
      {"\"\\n\\q\"", "invalid character 'q' in string escape code"},
      {"\"\\", "unexpected end of JSON input"},
      {"\"\\u12", "unexpected end of JSON input"},
      {"\"\xc3\xa9", "unexpected end of JSON input"},
      {"\x01", "invalid character '\\x01' looking for beginning of value"},
      {"'a'", "invalid character '\\'' looking for beginning of value"},
  };
  // A case passes only by throwing SyntaxError with the expected text. A return counts as a
  // failure, and any other exception type escapes the catch and fails the test.
  for (const auto& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SyntaxError& e) {
      EXPECT_EQ(e.what(), c.message) << c.text;
    }
  }
}

// 100000 open brackets exceed the depth limit and must raise SyntaxError instead of exhausting the
// stack. 5000 balanced levels stay within the limit, so the outer array holds exactly one item.
TEST(Reader, NestingBeyondTheLimitFailsWithoutOverflow) {
  std::string deep(100000, '[');
  EXPECT_THROW(parse(deep), SyntaxError);
  std::string ok = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_EQ(parse(ok).root().size(), 1u);
}

// raw() returns the value's exact source slice. The root drops its surrounding blanks, while inner
// spacing, escapes and number spellings such as -1.50e+3 are kept.
TEST(Reader, KeepsRawTextOfEveryValue) {
  Document doc =
      parse(" {\"big\": 12345678901234567890123, \"f\": -1.50e+3, \"s\": \"a\\u00e9\", \"o\": { \"x\" : [ 1 ,2 ] } } ");
  const Value& root = doc.root();
  EXPECT_EQ(root.raw(), R"({"big": 12345678901234567890123, "f": -1.50e+3, "s": "a\u00e9", "o": { "x" : [ 1 ,2 ] } })");
  EXPECT_EQ(root.member("big")->raw(), "12345678901234567890123");
  EXPECT_EQ(root.member("f")->raw(), "-1.50e+3");
  EXPECT_EQ(root.member("s")->raw(), R"("a\u00e9")");
  EXPECT_EQ(root.member("o")->raw(), R"({ "x" : [ 1 ,2 ] })");
  EXPECT_EQ(root.member("o")->member("x")->raw(), "[ 1 ,2 ]");
}

// members() yields all four members in source order. member() returns the last of equal names, so
// "b" gives 3. memberFold ignores case and also takes the last match, so "a" gives "A"=4. Absent
// names give nullptr from both.
TEST(Reader, KeepsMembersInOrderWithDuplicates) {
  Document doc = parse(R"({"b":1,"a":2,"b":3,"A":4})");
  std::string seen;
  for (const Member m : doc.root().members()) seen += std::string(m.key) + "=" + std::string(m.value.raw()) + " ";
  EXPECT_EQ(seen, "b=1 a=2 b=3 A=4 ");
  EXPECT_EQ(doc.root().size(), 4u);
  EXPECT_EQ(doc.root().member("b")->raw(), "3");
  EXPECT_EQ(doc.root().member("a")->raw(), "2");
  EXPECT_EQ(doc.root().memberFold("a")->raw(), "4");
  EXPECT_EQ(doc.root().member("c"), nullptr);
  EXPECT_EQ(doc.root().memberFold("c"), nullptr);
}

TEST(Reader, IteratesNestedItems) {
  Document doc = parse(R"([[1,[2]],{"k":[3]},4])");
  std::string seen;
  // items() walks only the root's direct items, so the inner arrays and the object each count
  // once.
  for (const Value& item : doc.root().items()) seen += std::string(kindName(item.kind())) + " ";
  EXPECT_EQ(seen, "array object number ");
  EXPECT_EQ(doc.root().size(), 3u);
  // A scalar root has an empty items range.
  EXPECT_TRUE(parse("5").root().items().begin() == parse("5").root().items().end());
}

TEST(Reader, DecodesStrings) {
  // Lone surrogates and bytes that are not UTF-8 each decode to one U+FFFD (EF BF BD). A high
  // surrogate followed by an ordinary escape keeps that following character.
  const std::pair<std::string, std::string> cases[] = {
      {R"("plain")", "plain"},
      {R"("q\"b\\s\/\b\f\n\r\t")", "q\"b\\s/\b\f\n\r\t"},
      {R"("\u00e9\u4e2d")", "é中"},
      {R"("\ud83d\ude00")", "😀"},
      {R"("\ud83dx")", "\xef\xbf\xbdx"},  // lone high surrogate
      {R"("\ude00")", "\xef\xbf\xbd"},    // lone low surrogate
      {R"("\ud83d\u0041")",
       "\xef\xbf\xbd"
       "A"},  // high surrogate before a non-surrogate
      {"\"a\xff"
       "b\"",
       "a\xef\xbf\xbd"
       "b"},  // invalid UTF-8 byte
      {"\"h\xc3\xa9\"", "hé"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(parse(text).root().asString(), want) << text;
}

TEST(Reader, ScalarAccessorsCheckKinds) {
  // integerFrom reads the integer text directly, so 9007199254740993 keeps the final digit that a
  // double would lose. The int64 minimum and the uint64 maximum are both accepted.
  EXPECT_EQ(detail::integerFrom<std::int64_t>(parse("9007199254740993").root()), 9007199254740993);
  EXPECT_EQ(detail::integerFrom<std::int64_t>(parse("-9223372036854775808").root()), INT64_MIN);
  EXPECT_EQ(detail::integerFrom<std::uint64_t>(parse("18446744073709551615").root()), UINT64_MAX);
  EXPECT_DOUBLE_EQ(parse("2.5e3").root().asDouble(), 2500);
  EXPECT_TRUE(parse("true").root().asBool());
  EXPECT_FALSE(parse("false").root().asBool());
  EXPECT_TRUE(parse("1").root().isIntegerLiteral());
  EXPECT_FALSE(parse("1.0").root().isIntegerLiteral());

  // Fractions, exponents and values beyond int64 fail with a message quoting the literal as
  // written. A string fails with a message naming only its kind.
  const std::pair<std::string, std::string> failures[] = {
      {"1.5", "cannot unmarshal number 1.5 into value of type int64"},
      {"1e3", "cannot unmarshal number 1e3 into value of type int64"},
      {"9223372036854775808", "cannot unmarshal number 9223372036854775808 into value of type int64"},
      {"\"1\"", "cannot unmarshal string into value of type int64"},
  };
  for (const auto& [text, message] : failures) {
    try {
      detail::integerFrom<std::int64_t>(parse(text).root());
      ADD_FAILURE() << text;
    } catch (const TypeError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  EXPECT_THROW(parse("1").root().asString(), TypeError);
  EXPECT_THROW(parse("null").root().asBool(), TypeError);
  // 1e400 overflows a double, so asDouble raises TypeError instead of returning infinity.
  EXPECT_THROW(parse("1e400").root().asDouble(), TypeError);
  // A negative literal cannot go into an unsigned type.
  EXPECT_THROW(detail::integerFrom<std::uint64_t>(parse("-1").root()), TypeError);
}

TEST(Reader, DocumentSurvivesMove) {
  Document doc = parse(R"({"a":"b"})");  // short text: lives inside the string object
  // After the move, root() and the member views must read the moved document's own text, which the
  // two checks confirm.
  Document moved = std::move(doc);
  EXPECT_EQ(moved.root().member("a")->asString(), "b");
  EXPECT_EQ(moved.text(), R"({"a":"b"})");
}

}  // namespace
}  // namespace tovi::json
