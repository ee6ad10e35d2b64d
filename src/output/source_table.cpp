#include "output/source_table.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json/outline.h"
#include "json/parallel_print.h"
#include "json/value.h"
#include "output/printed_json.h"
#include "output/table.h"
#include "output/table_blocks.h"
#include "text/ascii_case.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace tovi::output {

namespace {

using json::Kind;
using json::SourceValue;

constexpr std::size_t padding = 2;
constexpr std::size_t pieceSize = 64 * 1024;

// Member names that stay valid while the names of one object are taken.
class Names {
 public:
  std::string_view of(std::string_view keyToken) {
    const std::string_view name = json::decodedText(keyToken, scratch_);
    return name.data() == scratch_.data() ? decoded_.emplace_back(name) : name;
  }

 private:
  std::string scratch_;
  std::deque<std::string> decoded_;
};

// Calls piece(text) with v's cell text (formatCell's) in pieces that each escape alone as
// they would within the whole.
// A short text without escapes, as most cells are, is its own piece; `status` is the
// outline's stringBytes().
template <class F>
void forEachCellPiece(const SourceValue& v, json::utf8::Status status, F piece) {
  switch (v.kind()) {
    case Kind::Null: return;
    case Kind::Bool: return piece(std::string_view(*v.at == 't' ? "true" : "false"));
    case Kind::Number: return piece(std::string_view(formatNumberCell(v.text())));
    case Kind::String: {
      const std::string_view body = v.text().substr(1, v.text().size() - 2);
      if (body.size() <= pieceSize && json::Outline::isPlainString(body, status)) return piece(body);
      return json::forEachDecodedPiece(v.text(), piece);
    }
    default: break;
  }
  // A container's cell is its text as it stands, which need not be UTF-8.
  const std::string_view text = v.text();
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text::controlsPieceEnd(text, from, pieceSize);
    piece(text.substr(from, end - from));
    from = end;
  }
}

// Two scans with memchr outrun one with find_first_of, which tests each byte against the set.
bool holdsTabOrNewline(std::string_view s) {
  return std::memchr(s.data(), '\t', s.size()) != nullptr || std::memchr(s.data(), '\n', s.size()) != nullptr;
}

bool isPrintableASCII(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

// The width of s where the table shows it as it stands (UTF-8 without control characters, one
// a character), counted as it is checked; nothing where it must be escaped or is not UTF-8.
std::optional<std::size_t> plainWidth(std::string_view s) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size(); ++width) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b < 0x7f) {
      ++i;
      continue;
    }
    if (b < 0x80) return std::nullopt;  // C0, DEL
    const text::Rune r = text::decodeRune(s, i);
    if (r.size == 1 || text::isControl(r.codePoint)) return std::nullopt;  // not UTF-8, or C1
    i += r.size;
  }
  return width;
}

// The width of s as the table shows it (escaped), copied only where there is something to escape.
std::size_t shownWidth(std::string_view s, std::string& scratch) {
  if (const std::optional<std::size_t> width = plainWidth(s)) return *width;
  scratch.clear();
  text::appendControlsEscaped(scratch, s);
  return text::codePointCount(scratch);
}

// Adds the width of s to width; false where s holds a tab or a newline, which the aligner splits.
bool addWidth(std::string_view s, std::size_t& width, std::string& scratch) {
  if (!isPrintableASCII(s) && holdsTabOrNewline(s)) return false;
  width += shownWidth(s, scratch);
  return true;
}

class BlockWriter {
 public:
  BlockWriter(std::string& block, const json::Writer::Drain& drain, json::utf8::Status stringBytes,
              std::size_t blockBytes = json::Writer::blockSize)
      : block_(block), drain_(drain), stringBytes_(stringBytes), blockBytes_(blockBytes) {}
  void text(std::string_view s) {
    text::appendControlsEscaped(block_, s);
    drainIfFull();
  }
  void cell(const SourceValue& v) {
    forEachCellPiece(v, stringBytes_, [this](std::string_view piece) { text(piece); });
  }
  // The text and the cell followed by blanks up to `width` characters: the width of what was
  // written is counted as it is written, so that a cell is made once.
  void paddedText(std::string_view s, std::size_t width) { pad(width - measured(s)); }
  void paddedCell(const SourceValue& v, std::size_t width) {
    std::size_t written = 0;
    forEachCellPiece(v, stringBytes_, [this, &written](std::string_view piece) { written += measured(piece); });
    pad(width - written);
  }
  // Writes s escaped; its width.
  std::size_t measured(std::string_view s) {
    if (isPrintableASCII(s)) {  // most cells: nothing to escape, a character a byte
      block_ += s;
      drainIfFull();
      return s.size();
    }
    if (const std::optional<std::size_t> width = plainWidth(s)) {
      block_ += s;
      drainIfFull();
      return *width;
    }
    const std::size_t from = block_.size();
    text::appendControlsEscaped(block_, s);
    const std::size_t width = text::codePointCount(std::string_view(block_).substr(from));
    drainIfFull();
    return width;
  }
  void raw(std::string_view s) { block_ += s; }
  // Hands on a block written elsewhere, after what this one holds.
  void splice(std::string& written) {
    if (!block_.empty()) drain_(block_);
    drain_(written);
  }
  void pad(std::size_t n) { block_.append(n, ' '); }
  void endLine() {
    block_ += '\n';
    drainIfFull();
  }

 private:
  void drainIfFull() {
    if (block_.size() >= blockBytes_) drain_(block_);
  }
  std::string& block_;
  const json::Writer::Drain& drain_;
  const json::utf8::Status stringBytes_;
  const std::size_t blockBytes_;
};

// Hands lines.text each run of s between the tabs and newlines that it holds, and
// lines.endCell and lines.endLine each of those, as the aligner takes them.
template <class Lines>
void splitLines(std::string_view s, Lines& lines) {
  if (isPrintableASCII(s)) return lines.text(s);
  for (;;) {
    const auto stop = std::find_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n'; });
    const auto size = static_cast<std::size_t>(stop - s.begin());
    if (size > 0) lines.text(s.substr(0, size));
    if (stop == s.end()) return;
    *stop == '\t' ? lines.endCell() : lines.endLine();
    s.remove_prefix(size + 1);
  }
}

template <class Lines>
void splitCellLines(const SourceValue& v, json::utf8::Status status, Lines& lines) {
  forEachCellPiece(v, status, [&lines](std::string_view piece) { splitLines(piece, lines); });
}

// The same for a line's last cell: where it holds no tab, all of it comes after the line's last
// tab, which no width is taken of (a large value's cell in a key/value table is written once).
template <class Lines>
void splitLastCellLines(const SourceValue& v, json::utf8::Status status, Lines& lines) {
  bool tab = false;
  forEachCellPiece(v, status, [&tab](std::string_view piece) {
    tab = tab || std::memchr(piece.data(), '\t', piece.size()) != nullptr;
  });
  if (tab) return splitCellLines(v, status, lines);
  forEachCellPiece(v, status, [&lines](std::string_view piece) {
    for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
      lines.lastText(piece.substr(0, end));
      lines.endLine();
    }
    lines.lastText(piece);
  });
}

// Measures lines as the aligner splits them: the blocks of one run of them.
class BlockMeasure {
 public:
  void text(std::string_view s) { width_ += shownWidth(s, scratch_); }
  // Text after a line's last tab.
  void lastText(std::string_view) {}
  void endCell() {
    run_.endCell(width_ + padding);
    width_ = 0;
  }
  void endLine() {
    run_.endLine();
    width_ = 0;
  }
  const RunBlocks& run() const { return run_; }

 private:
  RunBlocks run_;
  std::size_t width_ = 0;
  std::string scratch_;
};

// Writes lines as the aligner lays them out, each cell ended by a tab padded to its block's width,
// from where a run of them starts.
class AlignedLineWriter {
 public:
  AlignedLineWriter(BlockWriter& out, const BlockTable& table, const BlockState& start)
      : out_(out), table_(table), lines_(start) {}
  void text(std::string_view s) { width_ += out_.measured(s); }
  void lastText(std::string_view s) { out_.text(s); }
  void endCell() {
    out_.pad(table_.width(lines_.endCell()) - width_);
    width_ = 0;
  }
  void endLine() {
    out_.endLine();
    lines_.endLine();
    width_ = 0;
  }

 private:
  BlockWriter& out_;
  const BlockTable& table_;
  LineBlocks lines_;
  std::size_t width_ = 0;
};

// The blocks that one run measured, as the table takes them up.
void mergeRun(BlockTable& table, const BlockMeasure& measure) {
  std::string record;
  measure.run().appendRecord(record);
  table.merge(record);
}

// The last member whose name equals `name` without regard to ASCII letter case.
std::optional<SourceValue> memberFold(const json::Outline& outline, const SourceValue& object, std::string_view name) {
  std::optional<SourceValue> hit;
  Names names;
  auto c = outline.children(object);
  std::string_view key;
  SourceValue value;
  while (c.next(key, value))
    if (text::equalFoldASCII(names.of(key), name)) hit = value;
  return hit;
}

bool isEmpty(const json::Outline& outline, const SourceValue& v) {
  std::string_view key;
  SourceValue value;
  return !outline.children(v).next(key, value);
}

template <class Lines>
void kvLine(std::string_view name, const SourceValue& cell, json::utf8::Status status, Lines& lines) {
  splitLines(name, lines);
  lines.text(":");
  lines.endCell();
  splitLastCellLines(cell, status, lines);
  lines.endLine();
}

// One line "name:<tab>cell" per member, the last of equal names in the place of the first.
void writeKV(const json::Outline& outline, const SourceValue& object, BlockWriter& out) {
  Names names;
  std::vector<std::pair<std::string_view, SourceValue>> members;
  std::unordered_map<std::string_view, std::size_t> at;
  auto c = outline.children(object);
  std::string_view key;
  SourceValue value;
  while (c.next(key, value)) {
    const std::string_view name = names.of(key);
    auto [it, fresh] = at.emplace(name, members.size());
    if (fresh)
      members.emplace_back(name, value);
    else
      members[it->second].second = value;
  }
  BlockMeasure measure;
  for (const auto& [name, cell] : members) kvLine(name, cell, outline.stringBytes(), measure);
  BlockTable table;
  mergeRun(table, measure);
  AlignedLineWriter lines(out, table, table.startOf(0));
  for (const auto& [name, cell] : members) kvLine(name, cell, outline.stringBytes(), lines);
}

// A list table's columns: the items' member names in the order they first appear, each with
// the width of its widest cell. What it keeps grows with the columns, never with the items.
class Columns {
 public:
  explicit Columns(json::utf8::Status stringBytes) : stringBytes_(stringBytes) {}

  std::size_t size() const { return names_.size(); }
  std::string_view name(std::size_t j) const { return names_[j]; }
  std::size_t& width(std::size_t j) { return widths_[j]; }
  std::size_t width(std::size_t j) const { return widths_[j]; }

  // The column of the member named by keyToken, `at` its place in its item; size() where the
  // name is new. Items mostly hold their members in the columns' order, so the column at the
  // member's place is tried first, on the key's own text where the column's name has no
  // backslash to decode. Names are decoded into the caller's `decoded`.
  std::size_t find(std::string_view keyToken, std::size_t at, std::string& decoded) const {
    if (at < asIs_.size() && asIs_[at].spelledAsIs && asIs_[at].name == keyToken.substr(1, keyToken.size() - 2))
      return at;
    const auto it = column_.find(json::decodedText(keyToken, decoded, stringBytes_));
    return it != column_.end() ? it->second : size();
  }

  // The same, a new column where the name is new.
  std::size_t findOrAdd(std::string_view keyToken, std::size_t at) {
    const std::size_t j = find(keyToken, at, decoded_);
    return j < size() ? j : add(json::decodedText(keyToken, decoded_, stringBytes_));
  }

  // The column named `name`, a new one of width 0 where it is new.
  std::size_t add(std::string_view name) {
    if (const auto it = column_.find(name); it != column_.end()) return it->second;
    // The map views the kept name, not the item's text or the decoding buffer.
    const std::size_t j = size();
    const std::string_view kept = names_.emplace_back(name);
    column_.emplace(kept, j);
    asIs_.push_back({kept, kept.find('\\') == std::string_view::npos});
    widths_.push_back(0);
    return j;
  }

 private:
  const json::utf8::Status stringBytes_;
  std::deque<std::string> names_;  // a deque keeps each name where the map's keys view it
  std::unordered_map<std::string_view, std::size_t> column_;
  // Each column's name, contiguous for the lookup of every cell, and whether a key whose text
  // is the name means it.
  struct KeyMatch {
    std::string_view name;
    bool spelledAsIs;
  };
  std::vector<KeyMatch> asIs_;
  std::vector<std::size_t> widths_;
  std::string decoded_;
};

// Calls row(cells) with each of the next `count` items that `items` steps through, its cells
// in the columns' order, a null cell where the item lacks a column, the last of equal names
// counting; stops when row returns false or an item is neither an object nor null (false).
// column(keyToken, at) gives a member's column: one past the cells is a new one.
template <class Column, class Row>
bool forEachRow(const json::Outline& outline, json::Outline::Cursor items, std::size_t count, const Columns& columns,
                Column column, Row row) {
  static constexpr char nullText[] = "null";
  const SourceValue none{nullText, nullText + 4, 0};
  std::vector<SourceValue> cells;
  std::string_view key, unusedKey;
  SourceValue item, value;
  for (; count > 0 && items.next(unusedKey, item); --count) {
    if (item.kind() != Kind::Object && item.kind() != Kind::Null) return false;
    cells.assign(columns.size(), none);
    auto members = outline.children(item);
    for (std::size_t at = 0; members.next(key, value); ++at) {
      const std::size_t j = column(key, at);
      if (j == cells.size()) cells.push_back(none);
      cells[j] = value;
    }
    if (!row(cells)) return false;
  }
  return true;
}

// An item's cells, joined by tabs and ended by a newline, as the aligner splits them.
template <class Lines>
void lineOfCells(const std::vector<SourceValue>& cells, json::utf8::Status status, Lines& lines) {
  for (std::size_t j = 0; j + 1 < cells.size(); ++j) {
    splitCellLines(cells[j], status, lines);
    lines.endCell();
  }
  if (!cells.empty()) splitLastCellLines(cells.back(), status, lines);
  lines.endLine();
}

// Adds the columns of the items' names met first and widens each to the items' cells; false
// where an item is neither an object nor null. A cell that holds a tab or a newline sets
// `aligned`, after which the names alone are taken.
bool measureRows(const json::Outline& outline, json::Outline::Cursor items, std::size_t count, Columns& columns,
                 bool& aligned) {
  std::string scratch;
  return forEachRow(
      outline, items, count, columns, [&](std::string_view key, std::size_t at) { return columns.findOrAdd(key, at); },
      [&](const std::vector<SourceValue>& cells) {
        for (std::size_t j = 0; j < cells.size() && !aligned; ++j) {
          bool fits = true;
          std::size_t width = 0;
          forEachCellPiece(cells[j], outline.stringBytes(),
                           [&](std::string_view piece) { fits = fits && addWidth(piece, width, scratch); });
          aligned = !fits;
          columns.width(j) = std::max(columns.width(j), width);
        }
        return true;
      });
}

// Adds the columns of the items' names met first and hands lines the items' lines, as long as
// no item after the first adds a column (else `sameColumns` is cleared); false where an item is
// neither an object nor null.
template <class Lines>
bool measureAlignedRows(const json::Outline& outline, json::Outline::Cursor items, std::size_t count, Columns& columns,
                        Lines& lines, bool& sameColumns) {
  std::size_t firstRowColumns = SIZE_MAX;
  return forEachRow(
      outline, items, count, columns, [&](std::string_view key, std::size_t at) { return columns.findOrAdd(key, at); },
      [&](const std::vector<SourceValue>& cells) {
        if (firstRowColumns == SIZE_MAX) firstRowColumns = cells.size();
        sameColumns = sameColumns && cells.size() == firstRowColumns;
        if (sameColumns) lineOfCells(cells, outline.stringBytes(), lines);
        return true;
      });
}

// The next `count` items' lines, each cell as the aligner splits it.
template <class Lines>
void alignRows(const json::Outline& outline, json::Outline::Cursor items, std::size_t count, const Columns& columns,
               Lines& lines) {
  std::string decoded;
  forEachRow(
      outline, items, count, columns,
      [&](std::string_view key, std::size_t at) { return columns.find(key, at, decoded); },
      [&](const std::vector<SourceValue>& cells) {
        lineOfCells(cells, outline.stringBytes(), lines);
        return true;
      });
}

// One line of cells per item, each cell padded to its column's width but the last.
void writeRows(const json::Outline& outline, json::Outline::Cursor items, std::size_t count, const Columns& columns,
               BlockWriter& out) {
  std::string decoded;
  forEachRow(
      outline, items, count, columns,
      [&](std::string_view key, std::size_t at) { return columns.find(key, at, decoded); },
      [&](const std::vector<SourceValue>& cells) {
        for (std::size_t j = 0; j < cells.size(); ++j)
          j + 1 < cells.size() ? out.paddedCell(cells[j], columns.width(j)) : out.cell(cells[j]);
        out.endLine();
        return true;
      });
}

// A chunk's columns as the measuring worker hands them on: each column's width and name.
void appendColumnRecord(std::string& block, std::string_view name, std::size_t width) {
  const std::size_t sizes[] = {width, name.size()};
  block.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
  block += name;
}

// Ends a chunk's measure where an item hands the list to the JSON writer.
struct NotATable {};

// The union of the items' member names as columns, in the order they first appear, written in
// two walks over the items: the first finds the columns and their widths, the second writes.
// Where a cell or a name holds a tab or a newline, which the aligner takes as the end of a cell
// or a line, a walk between them finds the aligner's blocks and their widths instead.
// A large list's walks go to the workers in chunks: each chunk's columns (or blocks) are merged
// in the order of the chunks, its lines written out in that order.
class SliceTable {
 public:
  SliceTable(const json::Outline& outline, const SourceValue& list, const json::ParallelPrint& settings)
      : outline_(outline),
        list_(list),
        settings_(settings),
        serial_(settings.workers == 0 || list.text().size() < settings.minArrayBytes),
        columns_(outline.stringBytes()) {}

  bool write(BlockWriter& out) {
    if (!measure()) return false;
    if (aligned_) {
      if (!blocksMeasured_) measureBlocks();
      writeAligned(out);
      return true;
    }
    // The last column's cells are not padded.
    for (std::size_t j = 0; j < columns_.size(); ++j)
      j + 1 < columns_.size() ? out.paddedText(columns_.name(j), columns_.width(j)) : out.text(columns_.name(j));
    out.endLine();
    if (serial_) {
      writeRows(outline_, outline_.children(list_), SIZE_MAX, columns_, out);
      return true;
    }
    json::walkItemsInParallel(
        outline_, list_, settings_,
        [&](std::size_t, json::Outline::Cursor items, std::size_t count, std::string& block,
            const json::Writer::Drain& handOver) {
          BlockWriter chunkOut(block, handOver, outline_.stringBytes(), settings_.blockBytes);
          writeRows(outline_, items, count, columns_, chunkOut);
        },
        [&](std::string& block) { out.splice(block); });
    return true;
  }

 private:
  // The columns and their widths plus the padding; false where the JSON writer must print the list.
  bool measure() {
    if (serial_) {
      bool aligned = false;
      if (!measureRows(outline_, outline_.children(list_), SIZE_MAX, columns_, aligned)) return false;
      aligned_ = aligned;
    } else {
      try {
        json::walkItemsInParallel(outline_, list_, settings_, measureChunk(), [this](std::string& block) {
          mergeChunkRecord(block);
          block.clear();
        });
      } catch (const NotATable&) {
        return false;
      }
      blocksMeasured_ = aligned_ && sameColumns_;
    }
    std::string scratch;
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      std::size_t width = 0;
      if (!addWidth(columns_.name(j), width, scratch)) aligned_ = true;
      columns_.width(j) = std::max(columns_.width(j), width) + padding;
    }
    return true;
  }

  // A chunk's columns, and where a tab or a newline has been met, its blocks as well, measured
  // with the chunk's own columns: those of the table where every chunk has the same, as the
  // rows of a page mostly do, so that the walk that would find the blocks is saved. A chunk that
  // starts after one has met them measures its blocks as it finds its columns; one that meets
  // them itself walks its items again. The chunk's record goes on whole, in the block its walk
  // ends with.
  json::ChunkWalk measureChunk() {
    return [this](std::size_t, json::Outline::Cursor items, std::size_t count, std::string& block,
                  const json::Writer::Drain&) {
      Columns chunk(outline_.stringBytes());
      BlockMeasure rows;
      bool blocks = aligned_;
      if (blocks) {
        if (!measureAlignedRows(outline_, items, count, chunk, rows, blocks)) throw NotATable{};
      } else {
        bool aligned = false;
        if (!measureRows(outline_, items, count, chunk, aligned)) throw NotATable{};
        if (aligned) aligned_ = true;
        blocks = aligned_;
        if (blocks) alignRows(outline_, items, count, chunk, rows);
      }
      appendWord(block, chunk.size());
      for (std::size_t j = 0; j < chunk.size(); ++j) appendColumnRecord(block, chunk.name(j), chunk.width(j));
      appendWord(block, blocks);
      if (blocks) rows.run().appendRecord(block);
    };
  }

  void mergeChunkRecord(std::string_view record) {
    const std::size_t columnsBefore = columns_.size();
    const bool first = mergedChunks_++ == 0;
    const std::size_t count = takeWord(record);
    sameColumns_ = sameColumns_ && (first || count == columnsBefore);
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t sizes[2];
      std::memcpy(sizes, record.data(), sizeof sizes);
      record.remove_prefix(sizeof sizes);
      const std::size_t j = columns_.add(record.substr(0, sizes[1]));
      columns_.width(j) = std::max(columns_.width(j), sizes[0]);
      record.remove_prefix(sizes[1]);
      sameColumns_ = sameColumns_ && j == k;
    }
    sameColumns_ = sameColumns_ && takeWord(record) != 0;
    if (!sameColumns_) return;
    if (first) {  // the header line comes before the rows, its names the first chunk's
      BlockMeasure header;
      headerLine(header);
      mergeRun(blocks_, header);
    }
    blocks_.merge(record);
  }

  template <class Lines>
  void headerLine(Lines& lines) const {
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      splitLines(columns_.name(j), lines);
      j + 1 < columns_.size() ? lines.endCell() : lines.endLine();
    }
  }

  // The aligner's blocks: the header line's run, then the items' in one run or one a chunk.
  void measureBlocks() {
    blocks_ = BlockTable();
    BlockMeasure header;
    headerLine(header);
    mergeRun(blocks_, header);
    if (serial_) {
      BlockMeasure rows;
      alignRows(outline_, outline_.children(list_), SIZE_MAX, columns_, rows);
      return mergeRun(blocks_, rows);
    }
    json::walkItemsInParallel(
        outline_, list_, settings_,
        [this](std::size_t, json::Outline::Cursor items, std::size_t count, std::string& block,
               const json::Writer::Drain&) {
          // A chunk's record goes on whole, in the block its walk ends with.
          BlockMeasure rows;
          alignRows(outline_, items, count, columns_, rows);
          rows.run().appendRecord(block);
        },
        [this](std::string& block) {
          blocks_.merge(block);
          block.clear();
        });
  }

  void writeAligned(BlockWriter& out) const {
    AlignedLineWriter header(out, blocks_, blocks_.startOf(0));
    headerLine(header);
    if (serial_) {
      AlignedLineWriter rows(out, blocks_, blocks_.startOf(1));
      return alignRows(outline_, outline_.children(list_), SIZE_MAX, columns_, rows);
    }
    // The chunks are the measuring walk's, the item text of each the same.
    json::walkItemsInParallel(
        outline_, list_, settings_,
        [this](std::size_t index, json::Outline::Cursor items, std::size_t count, std::string& block,
               const json::Writer::Drain& handOver) {
          BlockWriter chunkOut(block, handOver, outline_.stringBytes(), settings_.blockBytes);
          AlignedLineWriter rows(chunkOut, blocks_, blocks_.startOf(index + 1));
          alignRows(outline_, items, count, columns_, rows);
        },
        [&out](std::string& block) { out.splice(block); });
  }

  const json::Outline& outline_;
  const SourceValue list_;
  const json::ParallelPrint settings_;
  const bool serial_;
  Columns columns_;
  std::atomic<bool> aligned_ = false;  // set by the measuring workers
  BlockTable blocks_;
  // Whether the chunks merged so far have had the same columns and measured their blocks.
  bool sameColumns_ = true;
  std::size_t mergedChunks_ = 0;
  bool blocksMeasured_ = false;
};

bool writeSlice(const json::Outline& outline, const SourceValue& list, BlockWriter& out,
                const json::ParallelPrint& settings) {
  if (list.kind() == Kind::Null || isEmpty(outline, list)) {
    out.raw("(no results)\n");
    return true;
  }
  return SliceTable(outline, list, settings).write(out);
}

}  // namespace

bool writeSourceTable(const json::Outline& outline, const SourceValue& root, std::string& block,
                      const json::Writer::Drain& drain, const json::ParallelPrint& settings) {
  BlockWriter out(block, drain, outline.stringBytes());
  const std::optional<SourceValue> data = memberFold(outline, root, "data");
  const SourceValue candidate = data && data->kind() != Kind::Null ? *data : root;
  if (candidate.kind() == Kind::Array || candidate.kind() == Kind::Null)
    return writeSlice(outline, candidate, out, settings);
  if (const std::optional<SourceValue> inner = memberFold(outline, candidate, "data");
      inner && inner->kind() == Kind::Array && !isEmpty(outline, *inner))
    return writeSlice(outline, *inner, out, settings);
  if (candidate.kind() == Kind::Object && !isEmpty(outline, candidate)) {
    writeKV(outline, candidate, out);
    return true;
  }
  json::Writer w = printedJSON(block);
  w.rawValue(candidate.text());
  block += '\n';
  return true;
}

bool writeSourceTable(const json::Outline& outline, const SourceValue& root, std::string& block,
                      const json::Writer::Drain& drain) {
  return writeSourceTable(outline, root, block, drain, json::parallelPrintFor(root.text().size()));
}

}  // namespace tovi::output
