#include "output/source_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json/bind.h"
#include "output/table.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace tovi::output {

namespace {

using json::Kind;
using json::SourceValue;

constexpr std::size_t padding = 2;
constexpr std::size_t pieceSize = 64 * 1024;

// A member's name as decoded text: a view of the answer where it needs no decoding, else
// decoded into `decoded`.
std::string_view nameOf(std::string_view keyToken, std::string& decoded,
                        json::utf8::Status status = json::utf8::Status::unchecked) {
  const std::string_view body = keyToken.substr(1, keyToken.size() - 2);
  if (json::Outline::isPlainString(body, status)) return body;
  decoded.clear();
  json::appendDecoded(decoded, keyToken);
  return decoded;
}

// Member names that stay valid while the names of one object are taken.
class Names {
 public:
  std::string_view of(std::string_view keyToken) {
    const std::string_view name = nameOf(keyToken, scratch_);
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

bool cellHoldsTabOrNewline(const SourceValue& v, json::utf8::Status status) {
  bool found = false;
  forEachCellPiece(v, status, [&found](std::string_view piece) { found = found || holdsTabOrNewline(piece); });
  return found;
}

bool isPrintableASCII(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

// Adds the width of s as the table shows it (escaped) to width, copying it only where there is
// something to escape; false where s holds a tab or a newline, which the aligner splits.
bool addWidth(std::string_view s, std::size_t& width, std::string& scratch) {
  if (isPrintableASCII(s)) {
    width += s.size();
    return true;
  }
  if (holdsTabOrNewline(s)) return false;
  scratch.clear();
  text::appendControlsEscaped(scratch, s);
  width += text::codePointCount(scratch);
  return true;
}

std::size_t escapedWidth(std::string_view s) { return text::codePointCount(text::escapeControls(s)); }

class BlockWriter {
 public:
  BlockWriter(std::string& block, const json::Writer::Drain& drain, json::utf8::Status stringBytes)
      : block_(block), drain_(drain), stringBytes_(stringBytes) {}
  void text(std::string_view s) {
    text::appendControlsEscaped(block_, s);
    drainIfFull();
  }
  void cell(const SourceValue& v) {
    forEachCellPiece(v, stringBytes_, [this](std::string_view piece) { text(piece); });
  }
  // The text and the cell followed by blanks up to `width` characters: the width of what was
  // written is counted as it is written, so that a cell is made once.
  void paddedText(std::string_view s, std::size_t width) { pad(width - measuredText(s)); }
  void paddedCell(const SourceValue& v, std::size_t width) {
    std::size_t written = 0;
    forEachCellPiece(v, stringBytes_, [this, &written](std::string_view piece) { written += measuredText(piece); });
    pad(width - written);
  }
  void raw(std::string_view s) { block_ += s; }
  void pad(std::size_t n) { block_.append(n, ' '); }
  void endLine() {
    block_ += '\n';
    drainIfFull();
  }

 private:
  std::size_t measuredText(std::string_view s) {
    if (isPrintableASCII(s)) {  // most cells: nothing to escape, a character a byte
      block_ += s;
      drainIfFull();
      return s.size();
    }
    const std::size_t from = block_.size();
    text::appendControlsEscaped(block_, s);
    const std::size_t width = text::codePointCount(std::string_view(block_).substr(from));
    drainIfFull();
    return width;
  }
  void drainIfFull() {
    if (block_.size() >= json::Writer::blockSize) drain_(block_);
  }
  std::string& block_;
  const json::Writer::Drain& drain_;
  const json::utf8::Status stringBytes_;
};

// The last member whose name equals `name` without regard to ASCII letter case.
std::optional<SourceValue> memberFold(const json::Outline& outline, const SourceValue& object, std::string_view name) {
  std::optional<SourceValue> hit;
  Names names;
  auto c = outline.children(object);
  std::string_view key;
  SourceValue value;
  while (c.next(key, value))
    if (json::detail::equalFoldASCII(names.of(key), name)) hit = value;
  return hit;
}

bool isEmpty(const json::Outline& outline, const SourceValue& v) {
  std::string_view key;
  SourceValue value;
  return !outline.children(v).next(key, value);
}

// One line "name:<tab>cell" per member, the last of equal names in the place of the first.
bool writeKV(const json::Outline& outline, const SourceValue& object, BlockWriter& out) {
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
  std::size_t width = 0;
  for (const auto& [name, cell] : members) {
    if (holdsTabOrNewline(name) || cellHoldsTabOrNewline(cell, outline.stringBytes())) return false;
    width = std::max(width, escapedWidth(name) + 1);
  }
  for (const auto& [name, cell] : members) {
    out.text(name);
    out.raw(":");
    out.pad(width + padding - escapedWidth(name) - 1);
    out.cell(cell);
    out.endLine();
  }
  return true;
}

// The union of the items' member names as columns, in the order they first appear, written in
// two walks over the items: the first finds the columns and their widths, the second writes.
// What it keeps grows with the columns, never with the items.
class SliceTable {
 public:
  SliceTable(const json::Outline& outline, const SourceValue& list) : outline_(outline), list_(list) {}

  bool write(BlockWriter& out) {
    if (!measure()) return false;
    // The last column's cells are not padded.
    for (std::size_t j = 0; j < columns_.size(); ++j)
      j + 1 < columns_.size() ? out.paddedText(columns_[j], widths_[j]) : out.text(columns_[j]);
    out.endLine();
    forEachRow([&] {
      for (std::size_t j = 0; j < cells_.size(); ++j)
        j + 1 < cells_.size() ? out.paddedCell(cells_[j], widths_[j]) : out.cell(cells_[j]);
      out.endLine();
      return true;
    });
    return true;
  }

 private:
  // The columns and their widths plus the padding; false where the aligner or the JSON writer
  // must decide.
  bool measure() {
    const bool fits = forEachRow([&] {
      for (std::size_t j = 0; j < cells_.size(); ++j) {
        bool fits = true;
        std::size_t width = 0;
        forEachCellPiece(cells_[j], outline_.stringBytes(),
                         [&](std::string_view piece) { fits = fits && addWidth(piece, width, scratch_); });
        if (!fits) return false;
        widths_[j] = std::max(widths_[j], width);
      }
      return true;
    });
    if (!fits) return false;
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      std::size_t width = 0;
      if (!addWidth(columns_[j], width, scratch_)) return false;
      widths_[j] = std::max(widths_[j], width) + padding;
    }
    return true;
  }

  // Calls row() with each item's cells in cells_, a null cell where the item lacks a column,
  // the last of equal names counting; stops when it returns false or an item is neither an
  // object nor null. Names met for the first time add their columns (empty in earlier rows).
  template <class F>
  bool forEachRow(F row) {
    static constexpr char nullText[] = "null";
    const SourceValue none{nullText, nullText + 4, 0};
    auto items = outline_.children(list_);
    std::string_view key, unusedKey;
    SourceValue item, value;
    while (items.next(unusedKey, item)) {
      if (item.kind() != Kind::Object && item.kind() != Kind::Null) return false;
      cells_.assign(columns_.size(), none);
      auto members = outline_.children(item);
      for (std::size_t at = 0; members.next(key, value); ++at) {
        const std::size_t j = column(key, at);
        if (j == cells_.size()) cells_.push_back(none);
        cells_[j] = value;
      }
      if (!row()) return false;
    }
    return true;
  }

  // The column of the member named by keyToken, a new one when its name is new. Items mostly
  // hold their members in the columns' order, so the column at the member's place is tried
  // first, on the key's own text where the column's name has no backslash to decode.
  std::size_t column(std::string_view keyToken, std::size_t at) {
    if (at < asIs_.size() && asIs_[at].spelledAsIs && asIs_[at].name == keyToken.substr(1, keyToken.size() - 2))
      return at;
    const std::string_view name = nameOf(keyToken, decoded_, outline_.stringBytes());
    if (const auto it = column_.find(name); it != column_.end()) return it->second;
    // The map views the kept name, not the item's text or the decoding buffer.
    const std::size_t j = columns_.size();
    const std::string_view kept = columns_.emplace_back(name);
    column_.emplace(kept, j);
    asIs_.push_back({kept, kept.find('\\') == std::string_view::npos});
    widths_.push_back(0);
    return j;
  }

  const json::Outline& outline_;
  SourceValue list_;
  std::deque<std::string> columns_;  // a deque keeps each name where the map's keys view it
  std::unordered_map<std::string_view, std::size_t> column_;
  // Each column's name, contiguous for the lookup of every cell, and whether a key whose text
  // is the name means it.
  struct KeyMatch {
    std::string_view name;
    bool spelledAsIs;
  };
  std::vector<KeyMatch> asIs_;
  std::vector<std::size_t> widths_;
  std::vector<SourceValue> cells_;
  std::string decoded_, scratch_;
};

bool writeSlice(const json::Outline& outline, const SourceValue& list, BlockWriter& out) {
  if (list.kind() == Kind::Null || isEmpty(outline, list)) {
    out.raw("(no results)\n");
    return true;
  }
  return SliceTable(outline, list).write(out);
}

}  // namespace

bool writeSourceTable(const json::Outline& outline, const SourceValue& root, std::string& block,
                      const json::Writer::Drain& drain) {
  BlockWriter out(block, drain, outline.stringBytes());
  const std::optional<SourceValue> data = memberFold(outline, root, "data");
  const SourceValue candidate = data && data->kind() != Kind::Null ? *data : root;
  if (candidate.kind() == Kind::Array || candidate.kind() == Kind::Null) return writeSlice(outline, candidate, out);
  if (const std::optional<SourceValue> inner = memberFold(outline, candidate, "data");
      inner && inner->kind() == Kind::Array && !isEmpty(outline, *inner))
    return writeSlice(outline, *inner, out);
  if (candidate.kind() == Kind::Object && !isEmpty(outline, candidate)) return writeKV(outline, candidate, out);
  json::Writer w(block, 2);
  w.rawValue(candidate.text());
  block += '\n';
  return true;
}

}  // namespace tovi::output
