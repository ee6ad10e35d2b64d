/*
 * Tests TabWriter, which takes tab-separated text in any number of write calls and, on flush,
 * emits it into a string with each column block padded to its widest cell plus two spaces. The
 * aligned helper does one write and one flush. The parameterized cases cover where column blocks
 * start and end.
 */
#include "text/tab_writer.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

// Writes the whole input in one call, which gives the reference output that the chunked test
// compares against.
std::string aligned(std::string_view input) {
  std::string out;
  TabWriter w(out);
  w.write(input);
  w.flush();
  return out;
}

struct AlignCase {
  const char* name;
  const char* input;
  const char* want;
};

// Lets gtest name each parameterized case by its name field instead of printing the struct's
// bytes.
void PrintTo(const AlignCase& c, std::ostream* out) { *out << c.name; }

class TabWriterAlign : public testing::TestWithParam<AlignCase> {};

TEST_P(TabWriterAlign, PadsEachColumnBlock) { EXPECT_EQ(aligned(GetParam().input), GetParam().want); }

// Cell widths count code points, not bytes, and the text after a line's last tab is never padded.
// A line with fewer tabs ends the blocks of the columns it lacks: in nested_blocks the first
// column spans all three lines, but bbbbb and dd are padded separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabWriterAlign,
    testing::Values(
        AlignCase{"empty", "", ""},
        AlignCase{"widest_cell_plus_two", "a\tb\tc\naaa\tbb\tc\n", "a    b   c\naaa  bb  c\n"},
        AlignCase{"last_text_not_padded", "id\tname\n1\ta long name\n", "id  name\n1   a long name\n"},
        AlignCase{"line_without_tab_ends_blocks", "aaaa\tb\nx\nc\td\n", "aaaa  b\nx\nc  d\n"},
        AlignCase{"nested_blocks", "a\tbbbbb\tc\naa\tb\nccc\tdd\tc\n", "a    bbbbb  c\naa   b\nccc  dd  c\n"},
        AlignCase{"empty_columns_kept", "\t\tx\n", "    x\n"},
        AlignCase{"trailing_tab", "a\t\nbbb\t\n", "a    \nbbb  \n"},
        AlignCase{"width_in_code_points", "\xC3\xA9\xC3\xA9\tx\nabc\ty\n", "\xC3\xA9\xC3\xA9   x\nabc  y\n"},
        AlignCase{"unended_last_line", "a\tb\nccc\td", "a    b\nccc  d"}));

// Feeding one byte per call, which splits multibyte characters across calls, must give exactly the
// one-shot result.
TEST(TabWriter, AnyChunkingGivesTheSameOutput) {
  const std::string input = "name:\tvalue\nlonger name:\t\xE4\xB8\xAD\xE6\x96\x87\n\nk\tv\tw\n";
  std::string bytewise;
  TabWriter w(bytewise);
  for (const char c : input) w.write(std::string_view(&c, 1));
  w.flush();
  EXPECT_EQ(bytewise, aligned(input));
}

// A second flush with nothing new written adds no output.
TEST(TabWriter, FlushTwiceWritesOnce) {
  std::string out;
  TabWriter w(out);
  w.write("a\tb\n");
  w.flush();
  w.flush();
  EXPECT_EQ(out, "a  b\n");
}

TEST(TabWriter, LargeTableIsOneBlock) {
  // A quadratic writer would not finish in the test's time limit.
  std::string input;
  // All rows have the same tab count, so they form one column block, and every first cell is
  // padded to the width of the longest row number.
  const int rows = 200000;
  for (int i = 0; i < rows; ++i) input += std::to_string(i) + "\tx\ty\n";
  const std::string out = aligned(input);
  const std::string last = std::to_string(rows - 1);
  // The last row's number is the widest cell, so it gets exactly two spaces.
  const std::string wantLast = last + std::string(2, ' ') + "x  y\n";
  ASSERT_GE(out.size(), wantLast.size());
  EXPECT_EQ(out.substr(out.size() - wantLast.size()), wantLast);
  // Row 0 gets last.size()+1 spaces, the block width last.size()+2 minus its one digit; with
  // 199999 that is seven spaces before x.
  EXPECT_EQ(out.substr(0, 3 + last.size()), "0" + std::string(last.size() + 1, ' ') + "x");
}

}  // namespace
}  // namespace tovi::text
