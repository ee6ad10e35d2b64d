/*
 * Checks quote, which wraps text in double quotes and escapes quote, backslash and control bytes
 * while passing printable multibyte UTF-8 through unchanged.
 */
#include "text/quote.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

TEST(Quote, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\t\r\a\b\f\v", R"("\n\t\r\a\b\f\v")"},
      {std::string("\x00\x01\x7f", 3), R"("\x00\x01\x7f")"},
      {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\""},
      {"a\xff"
       "b",
       R"("a\xffb")"},
      {"\xC3\x28", R"("\xc3(")"},
      {"\xC2\x85", R"("\u0085")"},
      {"\xC2\xAD", R"("\u00ad")"},
      {"\xE2\x80\xA8", R"("\u2028")"},
      {"\xF3\xA0\x80\x81", R"("\U000e0001")"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(quote(in), want);
}

}  // namespace
}  // namespace tovi::text
