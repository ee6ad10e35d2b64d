#include "text/utf8.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

TEST(CodePointCount, Cases) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9t\xC3\xA9", 3},
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", 2},
      {"\xff\xfe", 2},      // every invalid byte is one character
      {"\xE4\xB8", 2},      // so is each byte of a cut sequence
      {"\xC0\xAF", 2},      // and of an overlong one
      {"\xED\xA0\x80", 3},  // and of a surrogate
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(codePointCount(in), want) << in;
}

TEST(AppendRune, EncodesEveryLength) {
  std::string out;
  for (const char32_t cp : {U'a', U'\u00E9', U'\u4E2D', U'\U0001F600'}) appendRune(out, cp);
  EXPECT_EQ(out, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tovi::text
