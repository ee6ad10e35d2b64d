#include "text/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tovi::text {
namespace {

TEST(NaturalLess, Pairs) {
  struct Case {
    const char* a;
    const char* b;
  };  // a sorts strictly before b
  const Case cases[] = {
      {"layer2", "layer10"},
      {"x9y", "x10y"},
      {"a12", "a103"},
      {"a", "ab"},
      {"", "a"},
      {"B", "a"},
      {"a_b", "ab"},  // a letter sorts after a non-letter
      {"a1", "ab"},
      {"1a", "1_"},  // ... except right after a digit
      {"a1b", "a10"},
      {"a-", "a1"},  // a non-letter non-digit sorts before a digit
      {"a!", "a#"},
      {"\xC3\xA9", "\xC3\xBA"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(naturalLess(c.a, c.b)) << c.a << " < " << c.b;
    EXPECT_FALSE(naturalLess(c.b, c.a)) << c.b << " !< " << c.a;
  }
  EXPECT_FALSE(naturalLess("same", "same"));
}

TEST(NaturalLess, SortsKeys) {
  std::vector<std::string> keys = {"layer10", "layer2", "Layer1", "layer1", "a", "_x", "10", "9"};
  std::sort(keys.begin(), keys.end(), NaturalLess{});
  EXPECT_EQ(keys, (std::vector<std::string>{"_x", "9", "10", "Layer1", "a", "layer1", "layer2", "layer10"}));
}

}  // namespace
}  // namespace tovi::text
