// The whole-text comparison's failure: where the texts part, and the lines around it.
#include "support/same_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tovi::testing {
namespace {

TEST(SameText, EqualTextsPass) { EXPECT_TRUE(sameText("a", "b", "one\ntwo\n", "one\ntwo\n")); }

TEST(SameText, NamesTheFirstDifferenceWithTheLinesAroundIt) {
  const std::string expected = "l1\nl2\nl3\nl4 same\nl5\nl6\nl7\n";
  const std::string actual = "l1\nl2\nl3\nl4 sane\nl5\nl6\nl7\n";
  EXPECT_EQ(std::string(sameText("got", "want", actual, expected).message()),
            "got differs from want at line 4, column 6 (byte 14; 26 bytes against 26)\n"
            "expected:\n"
            "    2 l2\n"
            "    3 l3\n"
            "    4 l4 same\n"
            "    5 l5\n"
            "    6 l6\n"
            "actual:\n"
            "    2 l2\n"
            "    3 l3\n"
            "    4 l4 sane\n"
            "    5 l5\n"
            "    6 l6\n");
}

TEST(SameText, ShowsControlsAndWhereAnEndIs) {
  // The texts part at byte 3 (CR against LF). Expected has no second line, so the excerpt ends
  // early, and the tab and CR show as escapes.
  EXPECT_EQ(std::string(sameText("got", "want", "a\tb\r\n", "a\tb\n").message()),
            "got differs from want at line 1, column 4 (byte 3; 5 bytes against 4)\n"
            "expected:\n"
            "    1 a\\tb\n"
            "      (end of text)\n"
            "actual:\n"
            "    1 a\\tb\\x0d\n"
            "      (end of text)\n");
  // An empty expected text differs at byte 0. Its excerpt is at once at its end, while the
  // actual's last line shows that it lacks a newline.
  EXPECT_EQ(std::string(sameText("got", "want", "x\ny", "").message()),
            "got differs from want at line 1, column 1 (byte 0; 3 bytes against 0)\n"
            "expected:\n"
            "      (end of text)\n"
            "actual:\n"
            "    1 x\n"
            "    2 y (no line end)\n"
            "      (end of text)\n");
}

}  // namespace
}  // namespace tovi::testing
