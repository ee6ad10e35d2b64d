// Column-aligning writer for text tables: tab-ended cells padded per column block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::text {

// Collects lines of tab-ended cells and writes them with every column padded
// with blanks to its widest cell plus `padding`, per run of consecutive lines
// that have that column. The text after a line's last tab is not padded.
// Widths count characters, not bytes. Input may arrive in any chunks.
class TabWriter {
 public:
  explicit TabWriter(std::string& out, int padding = 2);

  void write(std::string_view chunk);

  // Writes every pending line to out, a last unended line included as it is.
  void flush();

 private:
  struct Cell {
    std::size_t offset;  // into pending_
    std::size_t size;
    std::size_t width;  // in characters
    std::size_t block;  // index into blockWidths_; unused for a line's last cell
  };
  struct Line {
    std::size_t firstCell;
    std::size_t cellCount;  // tab-ended cells plus the trailing text
    bool ended;             // had its '\n'
  };

  void endCell(bool byTab);
  void endLine(bool byNewline);
  void emit();

  std::string& out_;
  std::size_t padding_;
  std::string pending_;
  std::size_t cellStart_ = 0;
  std::vector<Cell> cells_;
  std::vector<Line> lines_;
  std::size_t lineFirstCell_ = 0;
  std::vector<std::size_t> openBlocks_;  // per column: the block the next line joins
  std::vector<std::size_t> blockWidths_;
};

}  // namespace tovi::text
