#include "output/table_blocks.h"

#include <algorithm>
#include <cstring>

namespace tovi::output {

std::size_t LineBlocks::endCell() {
  if (column_ == state_.open.size()) state_.open.push_back(state_.next++);
  return state_.open[column_++];
}

void LineBlocks::endLine() {
  // A line without a column ends that column's block, and every one right of it.
  state_.open.resize(column_);
  column_ = 0;
}

void RunBlocks::endCell(std::size_t width) {
  const std::size_t block = lines_.endCell();
  if (block == widths_.size()) widths_.push_back(0);
  widths_[block] = std::max(widths_[block], width);
}

void RunBlocks::endLine() {
  if (!firstLineEnded_) {
    firstLineCells_ = lines_.column();
    firstLineEnded_ = true;
  }
  lines_.endLine();
}

void appendWord(std::string& block, std::size_t word) {
  block.append(reinterpret_cast<const char*>(&word), sizeof word);
}

std::size_t takeWord(std::string_view& record) {
  std::size_t word = 0;
  std::memcpy(&word, record.data(), sizeof word);
  record.remove_prefix(sizeof word);
  return word;
}

// The cells of the run's first line, its blocks' widths, then the blocks still open at its end.
void RunBlocks::appendRecord(std::string& block) const {
  appendWord(block, firstLineCells_);
  appendWord(block, widths_.size());
  for (const std::size_t width : widths_) appendWord(block, width);
  const std::vector<std::size_t>& open = lines_.state().open;
  appendWord(block, open.size());
  for (const std::size_t b : open) appendWord(block, b);
}

// The run's first line takes up the blocks open before it in the columns that it has; every
// other block of the run is new, numbered on in the order the run opened it.
void BlockTable::merge(std::string_view record) {
  starts_.push_back(state_);
  const std::size_t firstLineCells = takeWord(record);
  const std::size_t carried = std::min(firstLineCells, state_.open.size());
  const auto tableBlock = [this, carried](std::size_t runBlock) {
    return runBlock < carried ? state_.open[runBlock] : state_.next + (runBlock - carried);
  };
  const std::size_t blocks = takeWord(record);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t width = takeWord(record);
    const std::size_t at = tableBlock(b);
    if (at == widths_.size())
      widths_.push_back(width);
    else
      widths_[at] = std::max(widths_[at], width);
  }
  std::vector<std::size_t> open(takeWord(record));
  for (std::size_t& b : open) b = tableBlock(takeWord(record));
  state_.next += blocks - carried;
  state_.open = std::move(open);
}

}  // namespace tovi::output
