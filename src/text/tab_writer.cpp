/*
 * Buffers all text in pending_ and records cells and lines as offsets into it, so widths are known
 * before anything is written. Each column of consecutive lines shares a block whose width is its
 * widest cell plus padding. A line without a tab closes every block, and emit then writes the
 * buffered lines and resets the state; flush closes a partial line and forces output.
 */
#include "text/tab_writer.h"

#include <algorithm>

#include "text/utf8.h"

namespace tovi::text {

TabWriter::TabWriter(std::string& out, int padding)
    : out_(out), padding_(static_cast<std::size_t>(std::max(padding, 0))) {}

void TabWriter::write(std::string_view chunk) {
  while (!chunk.empty()) {
    // Text up to the next tab or newline joins the current cell; a chunk that ends inside a cell
    // leaves it pending for the next write.
    const std::size_t stop = chunk.find_first_of("\t\n");
    pending_.append(chunk.substr(0, stop));
    if (stop == std::string_view::npos) return;
    if (chunk[stop] == '\t') {
      endCell(true);
    } else {
      endCell(false);
      endLine(true);
    }
    chunk.remove_prefix(stop + 1);
  }
}

void TabWriter::endCell(bool byTab) {
  const std::size_t size = pending_.size() - cellStart_;
  Cell cell{cellStart_, size, codePointCount(std::string_view(pending_).substr(cellStart_, size)), 0};
  if (byTab) {
    // This line has the column, so it joins the column's open block or starts one.
    const std::size_t column = cells_.size() - lineFirstCell_;
    if (column == openBlocks_.size()) {
      openBlocks_.push_back(blockWidths_.size());
      blockWidths_.push_back(0);
    }
    cell.block = openBlocks_[column];
    std::size_t& width = blockWidths_[cell.block];
    // Example: cells "ab" and "abcd" in one block with padding 2 make the width 6, so "ab" is
    // followed by 4 blanks.
    width = std::max(width, cell.width + padding_);
  }
  cells_.push_back(cell);
  cellStart_ = pending_.size();
}

void TabWriter::endLine(bool byNewline) {
  const std::size_t count = cells_.size() - lineFirstCell_;
  lines_.push_back({lineFirstCell_, count, byNewline});
  lineFirstCell_ = cells_.size();
  // A line without a column ends that column's block (and every one right of it).
  openBlocks_.resize(count - 1);
  // With no block open, no later line can widen a buffered cell, so the buffered lines are final
  // and are written now.
  if (openBlocks_.empty()) emit();
}

void TabWriter::flush() {
  // A partial line remains when text or cells follow the last line end; "a\tb\t" then flush ends
  // with an empty last cell.
  if (cellStart_ < pending_.size() || lineFirstCell_ < cells_.size()) {
    endCell(false);
    endLine(false);
  }
  // emit resets blockWidths_ but not openBlocks_, so the open blocks are dropped here, or later
  // lines would index cleared widths.
  openBlocks_.clear();
  emit();
}

void TabWriter::emit() {
  for (const Line& line : lines_) {
    for (std::size_t j = 0; j < line.cellCount; ++j) {
      const Cell& cell = cells_[line.firstCell + j];
      out_.append(pending_, cell.offset, cell.size);
      // Only cells before a line's last are padded; the block width holds this cell's width plus
      // padding, so the subtraction stays non-negative.
      if (j + 1 < line.cellCount) out_.append(blockWidths_[cell.block] - cell.width, ' ');
    }
    if (line.ended) out_ += '\n';
  }
  pending_.clear();
  cells_.clear();
  lines_.clear();
  blockWidths_.clear();
  cellStart_ = 0;
  lineFirstCell_ = 0;
}

}  // namespace tovi::text
