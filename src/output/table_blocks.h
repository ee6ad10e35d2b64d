// The column blocks of an aligned table whose cells may hold tabs and newlines, which the
// aligner takes as the ends of cells and lines: found in one walk, used in another, with
// memory that grows with the blocks, never with the lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovi::output {

// The records that workers hand on are made of whole words: one appended, one taken from the front.
void appendWord(std::string& block, std::size_t word);
std::size_t takeWord(std::string_view& record);

// Where a walk over the aligner's lines stands at the start of a line: the block that each
// column's next cell joins, and the number the next new block takes.
struct BlockState {
  std::vector<std::size_t> open;
  std::size_t next = 0;
};

// The aligner's blocks as its lines come: a column's block runs over consecutive lines that
// have a cell ended by a tab in that column; a line with fewer such cells ends it.
class LineBlocks {
 public:
  LineBlocks() = default;
  explicit LineBlocks(BlockState start) : state_(std::move(start)) {}

  // A cell ended by a tab at the line's next column: the block it joins.
  std::size_t endCell();
  void endLine();
  // Cells ended by tabs so far on the line.
  std::size_t column() const { return column_; }
  const BlockState& state() const { return state_; }

 private:
  BlockState state_;
  std::size_t column_ = 0;
};

// The blocks of a run of at least one line (a chunk of a list's rows) walked from a start of
// its own, as a worker measures them: each block's widest cell plus the padding, in the order
// they open.
class RunBlocks {
 public:
  // A cell ended by a tab, `width` its characters plus the padding.
  void endCell(std::size_t width);
  void endLine();

  // The record handed to BlockTable::merge, in whole words.
  void appendRecord(std::string& block) const;

 private:
  LineBlocks lines_;
  std::vector<std::size_t> widths_;
  std::size_t firstLineCells_ = 0;
  bool firstLineEnded_ = false;
};

// Every block of a table, its runs merged in the order of their lines: the widths the writing
// walk pads to, and where each run's lines start.
class BlockTable {
 public:
  // Takes up the record of the next run (RunBlocks::appendRecord) at the front of `record`.
  void merge(std::string_view record);

  // Where the lines of the i-th merged run start.
  const BlockState& startOf(std::size_t run) const { return starts_.at(run); }
  // A block's widest cell plus the padding.
  std::size_t width(std::size_t block) const { return widths_[block]; }

 private:
  BlockState state_;
  std::vector<std::size_t> widths_;
  std::vector<BlockState> starts_;
};

}  // namespace tovi::output
