/*
 * Table tests for the ASCII case helpers. Equality and prefix checks fold case only for the
 * letters A to Z. Lowering changes nothing else, so byte pairs one bit 0x20 apart that are not
 * letters must stay unequal.
 */
#include "text/ascii_case.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

TEST(EqualFoldASCII, Pairs) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"Content-Length", "content-length", true},
      {"X-REQUEST-ID", "x-Request-Id", true},
      {"abc", "abcd", false},
      {"abc", "abd", false},
      // Bytes one bit 0x20 apart that are not letters stay apart.
      {"@", "`", false},
      {"[", "{", false},
      {"1", "\x11", false},
      // Latin-1 and UTF-8 letters are not folded.
      {"\xC9", "\xE9", false},
      {"\xC3\x89", "\xC3\xA9", false},
      {"\xC3\xA9", "\xC3\xA9", true},
  };
  // Each pair is checked in both orders, so the comparison must be symmetric.
  for (const auto& c : cases) {
    EXPECT_EQ(equalFoldASCII(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(equalFoldASCII(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(StartsWithFoldASCII, Prefixes) {
  struct Case {
    const char* text;
    const char* prefix;
    bool starts;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 OK", "HTTP/", true},
      {"http/2 200", "HTTP/", true},
      {"Content-Length: 12", "content-length:", true},
      {"HTTPS://example.test/", "https://", true},
      {"https:", "https:", true},
      {"anything", "", true},
      {"http", "http://", false},
      {"ftp://example.test/", "http://", false},
      {"x-request-id", "content-length:", false},
      {"\xC9tat", "\xE9tat", false},
  };
  // An empty prefix matches any text, and a text shorter than its prefix never matches.
  for (const auto& c : cases) EXPECT_EQ(startsWithFoldASCII(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

// The punctuation and the bytes above 0x7F must come through unchanged; only the ASCII capitals
// are lowered.
TEST(LowerASCII, OnlyTheLettersAToZ) { EXPECT_EQ(lowerASCII("CoPilot-Z@[\xC3\x89]"), "copilot-z@[\xC3\x89]"); }

}  // namespace
}  // namespace tovi::text
