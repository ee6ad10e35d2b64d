/*
 * Tests the YAML scalar helpers. yamlNeedsQuotes flags texts a YAML reader would load as a number,
 * boolean, null, date or other non-string. yamlCanBePlain decides whether a text may be written
 * unquoted, given whether it starts a line and whether it is a key. appendYamlDoubleQuoted appends
 * an escaped double-quoted form. Each test is a table of inputs with expected answers.
 */
#include "text/yaml_scalar.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

// Covers signed integers with underscores, hex, octal and binary prefixes, and floats with a
// leading dot or an exponent. It also covers .inf and .nan in any case, colon forms like 1:30,
// dates and timestamps, word booleans such as yes, on and y, null and ~, the merge key << and =.
TEST(YamlNeedsQuotes, TextsThatReadBackAsOtherTypes) {
  for (const char* s : {"",     "730",   "-3",  "+1",   "1_000", "0x1F", "-0x1f", "+0b101",     "0o17",
                        "1.5",  "1e3",   ".5",  ".inf", "-.Inf", ".nan", "1:30",  "2024-01-02", "2024-01-02T10:20:30Z",
                        "true", "False", "yes", "No",   "on",    "OFF",  "y",     "null",       "~",
                        "<<",   "="})
    EXPECT_TRUE(yamlNeedsQuotes(s)) << s;
}

// Near misses stay unquoted: versions with two dots, a sign before an octal prefix, ._1, a lone
// dash, and words that only begin with a keyword, such as nulls or trueish.
TEST(YamlNeedsQuotes, PlainTexts) {
  for (const char* s : {"abc", "prod", "a b", "730a", "v1.3.13", "1.2.3", "-", ".config", "x:y", "sk-abc123",
                        "\xC3\xA9", "nulls", "trueish", "==", "+0o17", "._1"})
    EXPECT_FALSE(yamlNeedsQuotes(s)) << s;
}

// Each case is checked both with both flags off and with both on, expecting the same answer, so
// none of these depend on line position or key role.
TEST(YamlCanBePlain, IndicatorsBlanksAndCharactersAReaderWouldChange) {
  struct Case {
    const char* text;
    bool plain;
  };
  // A leading indicator or a blank at either end blocks plain style, as do ': ' or ' #' inside, a
  // trailing colon, and control or line-breaking characters anywhere. A leading -, ? or : is
  // allowed when a non-blank follows. Other printable non-ASCII, including a no-break space at
  // either end, stays plain.
  const Case cases[] = {
      {"abc", true},
      {"a b", true},
      {"x:y", true},
      {"a#b", true},
      {"x#", true},
      {"-a", true},
      {"?a", true},
      {":a", true},
      {"a\\b", true},
      {"'", false},
      {"\xc2\xa0"
       "a",
       true},
      {"a\xc2\xa0", true},
      {"\xe6\x97\xa5", true},
      {"\xf0\x9f\x98\x80", true},
      {"", false},
      {" a", false},
      {"a ", false},
      {"- a", false},
      {"-", false},
      {"?", false},
      {":", false},
      {"a:", false},
      {"a: b", false},
      {"a #b", false},
      {"#a", false},
      {"&a", false},
      {"*a", false},
      {"!a", false},
      {"|a", false},
      {">a", false},
      {"%a", false},
      {"@a", false},
      {"`a", false},
      {",a", false},
      {"[a", false},
      {"]a", false},
      {"{a", false},
      {"}a", false},
      {"\"a", false},
      {"a\tb", false},
      {"a\nb", false},
      {"a\rb", false},
      {"a\x01"
       "b",
       false},
      {"a\x7f"
       "b",
       false},
      {"a\xc2\x80"
       "b",
       false},
      {"a\xc2\x85"
       "b",
       false},
      {"a\xc2\x9f"
       "b",
       false},
      {"a\xef\xbb\xbf"
       "b",
       false},
      {"a\xe2\x80\xa8"
       "b",
       false},
      {"a\xe2\x80\xa9"
       "b",
       false},
      {"a\xef\xbf\xbe"
       "b",
       false},
      {"a\xef\xbf\xbf"
       "b",
       false},
      {"a\xef\xbf\xbd"
       "b",
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(yamlCanBePlain(c.text, false, false), c.plain) << c.text;
    EXPECT_EQ(yamlCanBePlain(c.text, true, true), c.plain) << c.text;
  }
}

// --- and ... block plain style only at line start, when alone or followed by a space. A bare
// marker is allowed as a key, but one followed by text is not. Off line start these texts are
// plain, and ---a or .... are not markers.
TEST(YamlCanBePlain, DocumentMarkersAtTheStartOfALine) {
  struct Case {
    const char* text;
    bool startsLine, isKey, plain;
  };
  const Case cases[] = {
      {"---", true, false, false},  {"...", true, false, false},  {"--- a", true, false, false},
      {"--- a", true, true, false}, {"... a", true, true, false}, {"---", true, true, true},
      {"---a", true, false, true},  {"....", true, false, true},  {"---", false, false, true},
      {"--- a", false, true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(yamlCanBePlain(c.text, c.startsLine, c.isKey), c.plain) << c.text;
}

TEST(AppendYamlDoubleQuoted, Escapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\t\r\b\f\v", R"("\n\t\r\b\f\x0b")"},
      {std::string("\x00\x01\x1b\x1f", 4), R"("\x00\x01\x1b\x1f")"},
      {"\x7f", R"("\x7f")"},
      {"\xc2\x80\xc2\x85\xc2\x9f\xc2\xa0\xc2\xa1", "\"\\x80\\x85\\x9f\\xa0\xc2\xa1\""},
      {"\xef\xbb\xbf", R"("\ufeff")"},
      {"\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaa", "\"\\u2028\\u2029\xe2\x80\xaa\""},
      {"\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd", "\"\\ufffe\\uffff\xef\xbf\xbd\""},
      {"\xe6\x97\xa5 \xf0\x9f\x98\x80", "\"\xe6\x97\xa5 \xf0\x9f\x98\x80\""},
  };
  for (const auto& [text, want] : cases) {
    // Starts non-empty, so each case also checks that the call appends after existing text instead
    // of replacing it.
    std::string out = "x";
    appendYamlDoubleQuoted(out, text);
    EXPECT_EQ(out, "x" + want) << text;
  }
}

}  // namespace
}  // namespace tovi::text
