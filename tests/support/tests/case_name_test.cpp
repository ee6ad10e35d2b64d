// The names of table cases: one line as typed, cut when long.
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace tovi::testing {
namespace {

TEST(ShownWords, AsTyped) {
  EXPECT_EQ(shownWords({}), "(no words)");
  EXPECT_EQ(shownWords({"apps", "", "a b", "--x=1"}), "apps '' 'a b' --x=1");
}

TEST(ShownWords, CutsLongLinesAtACharactersStart) {
  EXPECT_EQ(shownWords({std::string(38, 'a'), "\xc2\xb5\xc2\xb5"}), std::string(38, 'a') + " ...");
  EXPECT_EQ(shownWords({std::string(40, 'a')}), std::string(40, 'a'));
}

}  // namespace
}  // namespace tovi::testing
