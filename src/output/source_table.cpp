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

// Member names as decoded text: views of the answer where they need no decoding.
class Names {
 public:
  std::string_view of(std::string_view keyToken) {
    const std::string_view body = keyToken.substr(1, keyToken.size() - 2);
    if (json::Outline::isPlainString(body)) return body;
    json::appendDecoded(decoded_.emplace_back(), keyToken);
    return decoded_.back();
  }

 private:
  std::deque<std::string> decoded_;
};

// Calls piece(text) with v's cell text (formatCell's) in pieces that each escape alone as
// they would within the whole.
template <class F>
void forEachCellPiece(const SourceValue& v, F piece) {
  switch (v.kind()) {
    case Kind::Null: return;
    case Kind::Bool: return piece(std::string_view(*v.at == 't' ? "true" : "false"));
    case Kind::Number: return piece(std::string_view(formatNumberCell(v.text())));
    case Kind::String: return json::forEachDecodedPiece(v.text(), piece);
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

bool cellHoldsTabOrNewline(const SourceValue& v) {
  bool found = false;
  forEachCellPiece(v, [&found](std::string_view piece) { found = found || holdsTabOrNewline(piece); });
  return found;
}

std::size_t escapedWidth(std::string_view s) { return text::codePointCount(text::escapeControls(s)); }

std::size_t cellWidth(const SourceValue& v) {
  std::size_t width = 0;
  forEachCellPiece(v, [&width](std::string_view piece) { width += escapedWidth(piece); });
  return width;
}

class BlockWriter {
 public:
  BlockWriter(std::string& block, const json::Writer::Drain& drain) : block_(block), drain_(drain) {}
  void text(std::string_view s) {
    text::appendControlsEscaped(block_, s);
    drainIfFull();
  }
  void cell(const SourceValue& v) {
    forEachCellPiece(v, [this](std::string_view piece) { text(piece); });
  }
  void raw(std::string_view s) { block_ += s; }
  void pad(std::size_t n) { block_.append(n, ' '); }
  void endLine() {
    block_ += '\n';
    drainIfFull();
  }

 private:
  void drainIfFull() {
    if (block_.size() >= json::Writer::blockSize) drain_(block_);
  }
  std::string& block_;
  const json::Writer::Drain& drain_;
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
    if (holdsTabOrNewline(name) || cellHoldsTabOrNewline(cell)) return false;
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

// The union of the items' member names as columns, in the order they first appear.
class SliceTable {
 public:
  SliceTable(const json::Outline& outline, const SourceValue& list) : outline_(outline), list_(list) {}

  bool write(BlockWriter& out) {
    if (!measure()) return false;
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      out.text(columns_[j]);
      if (j + 1 < columns_.size()) out.pad(widths_[j] - escapedWidth(columns_[j]));
    }
    out.endLine();
    forEachRow([&](const std::vector<SourceValue>& row) {
      for (std::size_t j = 0; j < row.size(); ++j) {
        out.cell(row[j]);
        if (j + 1 < row.size()) out.pad(widths_[j] - cellWidth(row[j]));
      }
      out.endLine();
      return true;
    });
    return true;
  }

 private:
  // The columns and their widths; false where the aligner or the JSON writer must decide.
  bool measure() {
    auto items = outline_.children(list_);
    std::string_view key, unusedKey;
    SourceValue item, value;
    while (items.next(unusedKey, item)) {
      if (item.kind() != Kind::Object && item.kind() != Kind::Null) return false;
      auto members = outline_.children(item);
      while (members.next(key, value)) {
        const std::string_view name = names_.of(key);
        if (column_.emplace(name, columns_.size()).second) columns_.push_back(name);
      }
    }
    widths_.assign(columns_.size(), 0);
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      if (holdsTabOrNewline(columns_[j])) return false;
      widths_[j] = escapedWidth(columns_[j]);
    }
    const bool fits = forEachRow([&](const std::vector<SourceValue>& row) {
      for (std::size_t j = 0; j < row.size(); ++j) {
        if (cellHoldsTabOrNewline(row[j])) return false;
        if (j + 1 < row.size()) widths_[j] = std::max(widths_[j], cellWidth(row[j]));
      }
      return true;
    });
    for (std::size_t& w : widths_) w += padding;
    return fits;
  }

  // Calls row(cells) for each item, a null cell where the item lacks the column; stops when it returns false.
  template <class F>
  bool forEachRow(F row) {
    static constexpr char nullText[] = "null";
    const SourceValue none{nullText, nullText + 4, 0};
    std::vector<SourceValue> cells;
    auto items = outline_.children(list_);
    std::string_view key, unusedKey;
    SourceValue item, value;
    while (items.next(unusedKey, item)) {
      cells.assign(columns_.size(), none);
      Names names;
      auto members = outline_.children(item);
      while (members.next(key, value)) cells[column_.at(names.of(key))] = value;
      if (!row(cells)) return false;
    }
    return true;
  }

  const json::Outline& outline_;
  SourceValue list_;
  Names names_;
  std::vector<std::string_view> columns_;
  std::unordered_map<std::string_view, std::size_t> column_;
  std::vector<std::size_t> widths_;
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
  BlockWriter out(block, drain);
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
