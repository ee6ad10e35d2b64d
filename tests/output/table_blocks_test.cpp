#include "output/table_blocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tovi::output::testing {
namespace {

// A line as the aligner takes it: the widths (padding included) of its cells ended by tabs.
using Line = std::vector<std::size_t>;

// The width that each cell is padded to when the lines are measured in runs cut before the
// lines numbered in `cuts`, then written from each run's start.
std::vector<Line> paddedWidths(const std::vector<Line>& lines, const std::vector<std::size_t>& cuts) {
  BlockTable table;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(lines.size());
  for (const std::size_t end : ends) {
    RunBlocks run;
    for (std::size_t i = from; i < end; ++i) {
      for (const std::size_t width : lines[i]) run.endCell(width);
      run.endLine();
    }
    std::string record;
    run.appendRecord(record);
    table.merge(record);
    from = end;
  }
  std::vector<Line> padded;
  from = 0;
  for (std::size_t r = 0; r < ends.size(); ++r) {
    LineBlocks blocks(table.startOf(r));
    for (std::size_t i = from; i < ends[r]; ++i) {
      Line& line = padded.emplace_back();
      for (std::size_t j = 0; j < lines[i].size(); ++j) line.push_back(table.width(blocks.endCell()));
      blocks.endLine();
    }
    from = ends[r];
  }
  return padded;
}

struct Case {
  std::vector<Line> lines;
  std::vector<Line> padded;  // as the aligner pads them
};

TEST(BlockTable, PadsEachCellToItsBlockInWhicheverRunsTheLinesAreMeasured) {
  const Case cases[] = {
      // One block a column.
      {{{3, 5}, {4, 2}, {1, 9}}, {{4, 9}, {4, 9}, {4, 9}}},
      // A line with fewer cells ends the blocks right of them; a longer one opens new ones.
      {{{3, 5}, {4}, {1, 9}, {2, 2, 7}}, {{4, 5}, {4}, {4, 9}, {4, 9, 7}}},
      // A line without cells ends every block.
      {{{3, 5}, {}, {1, 2}, {6, 1}}, {{3, 5}, {}, {6, 2}, {6, 2}}},
      // Blocks that close and open again in the same column.
      {{{2, 2, 8}, {3, 3}, {2, 2, 4}, {5}, {1, 1, 1}}, {{5, 3, 8}, {5, 3}, {5, 3, 4}, {5}, {5, 1, 1}}},
      // Nothing but empty lines.
      {{{}, {}, {}}, {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paddedWidths(c.lines, {}), c.padded);
    // Cut into two runs anywhere, and into runs of one line.
    for (std::size_t cut = 1; cut < c.lines.size(); ++cut) EXPECT_EQ(paddedWidths(c.lines, {cut}), c.padded) << cut;
    std::vector<std::size_t> everyLine;
    for (std::size_t i = 1; i < c.lines.size(); ++i) everyLine.push_back(i);
    EXPECT_EQ(paddedWidths(c.lines, everyLine), c.padded);
  }
}

}  // namespace
}  // namespace tovi::output::testing
