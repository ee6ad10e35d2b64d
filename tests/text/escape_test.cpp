/*
 * Tests form encoding of a multi-valued query map and the escaping of a single URL path segment.
 */
#include "text/escape.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

// Keys come out in byte order, so B and _ precede a. Each value of a key makes its own pair, and a
// key with no values is dropped. A space becomes + while a literal + becomes %2B.
TEST(FormEncode, Cases) {
  struct Case {
    std::map<std::string, std::vector<std::string>> query;
    std::string want;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"b", {"x y"}}, {"a", {"1", "2"}}}, "a=1&a=2&b=x+y"},
      {{{"q", {"a&b=c/d?\xC3\xA9"}}}, "q=a%26b%3Dc%2Fd%3F%C3%A9"},
      {{{"a b", {"~-._"}}}, "a+b=~-._"},
      {{{"a", {}}, {"b", {""}}}, "b="},
      {{{"B", {"1"}}, {"a", {"2"}}, {"_", {"3"}}}, "B=1&_=3&a=2"},
      {{{"k", {"Az09-_.~"}}}, "k=Az09-_.~"},
      {{{"k", {"a b+c%\n"}}}, "k=a+b%2Bc%25%0A"},
  };
  for (const auto& c : cases) EXPECT_EQ(formEncode(c.query), c.want);
}

// Only the all-dot segments . and .. are escaped to %2E, while ... stays literal. Sub-delimiters
// such as $&+=:@ pass through, while / ? # % and space are percent-encoded.
TEST(EscapePathSegment, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"730", "730"},
      {"", ""},
      {"a/b?c#d%e f", "a%2Fb%3Fc%23d%25e%20f"},
      {"$&+=:@-_.~", "$&+=:@-_.~"},
      {"\xC3\xA9", "%C3%A9"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "..."},
      {"./", ".%2F"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(escapePathSegment(in), want) << in;
}

}  // namespace
}  // namespace tovi::text
