/*
 * Builds JSON text in a caller's string and keeps one Level per open container to decide commas
 * and indents. Every value passes through separator(), which hands full blocks to the drain, adds
 * nothing right after a key, and otherwise gives a comma and a line break. key and stringToken
 * build short pieces in a stack buffer so they go out in one append. rawValue tokenises valid JSON
 * again and replays its brackets through open and close, so the layout follows this writer's
 * indent, while rawString escapes only a few characters inside string tokens.
 */
#include "json/writer.h"

#include <algorithm>
#include <charconv>

#include "json/error.h"
#include "json/escape.h"
#include "json/float_format.h"
#include "json/huge_pages.h"
#include "json/utf8.h"
#include "json/value.h"
#include "text/controls.h"

namespace tovi::json {

namespace {

// These characters end a bare number or literal in rawValue: whitespace, separators and closing
// brackets.
bool isDelimiter(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case ',':
    case ':':
    case ']':
    case '}': return true;
    default: return false;
  }
}

}  // namespace

std::string_view Writer::lineBreak(std::size_t depth, bool comma) {
  // Cut from a line of blanks: filling the string with a count of blanks costs far more.
  static constexpr std::size_t blanks = 256;
  static const std::string line = ",\n" + std::string(blanks, ' ');
  const std::size_t lead = comma ? 2 : 1;
  std::size_t indent = depth * static_cast<std::size_t>(indent_);
  // With comma set the view starts at the ',', and without it at the '\n'. For example, indent 2
  // at depth 3 with a comma gives ",\n" followed by 6 blanks, 8 bytes in all.
  if (indent <= blanks) return std::string_view(line).substr(2 - lead, lead + indent);
  // Indents longer than the line are appended here instead, and the empty view that is returned
  // makes the caller's += add nothing.
  out_.append(line, 2 - lead, lead + blanks);
  // Each round appends at most 256 blanks, taken from position 2, until the indent is used up.
  for (indent -= blanks; indent > 0; indent -= std::min(indent, blanks)) out_.append(line, 2, std::min(indent, blanks));
  return {};
}

std::string_view Writer::separator() {
  // The check runs before every value, so the drain only ever receives text that ends on a value
  // boundary.
  if (drain_ && out_.size() >= blockBytes_) drain_(out_);
  // The value follows the key's colon directly, with no comma or line break.
  if (afterKey_) {
    afterKey_ = false;
    return {};
  }
  // Top-level values get no separator.
  if (levels_.empty()) return {};
  Level& level = levels_.back();
  const bool comma = !level.empty;
  level.empty = false;
  if (indent_ == 0) return comma ? "," : "";
  // The depth is the number of open levels, so items inside a container are indented one level
  // further than the container itself.
  return lineBreak(levels_.size(), comma);
}

void Writer::beforeValue() { out_ += separator(); }

void Writer::open(char bracket, bool object) {
  beforeValue();
  out_ += bracket;
  levels_.push_back({object, true});
}

void Writer::close(char bracket) {
  if (levels_.empty()) throw EncodeError("unbalanced JSON text");
  bool empty = levels_.back().empty;
  levels_.pop_back();
  // levels_ has already been popped, so the closing bracket lines up with its parent's depth. A
  // container that stayed empty closes on its own line as {} or [].
  if (!empty && indent_ > 0) out_ += lineBreak(levels_.size(), false);
  out_ += bracket;
}

void Writer::reserve(std::size_t n) {
  out_.reserve(out_.size() + n);
  preferHugePages(out_.data() + out_.size(), out_.capacity() - out_.size());
}

void Writer::continueArray(std::size_t depth, bool afterItem) {
  // Only the innermost level's emptiness decides whether the next item gets a comma. The outer
  // levels matter only through their count, which sets the indent.
  levels_.assign(depth, {false, false});
  if (depth > 0) levels_.back().empty = !afterItem;
}

void Writer::splice(std::string& items) {
  if (items.empty()) return;
  // Requires an open level. Marking it non-empty makes this writer's next item start with a comma
  // after the spliced items.
  levels_.back().empty = false;
  if (!drain_) {
    out_ += items;
    items.clear();
    return;
  }
  // The text built so far goes to the drain first, so the output keeps its order. The drain then
  // clears items, just as the branch without a drain does.
  if (!out_.empty()) drain_(out_);
  drain_(items);
}

void Writer::beginObject() { open('{', true); }
void Writer::endObject() { close('}'); }
void Writer::beginArray() { open('[', false); }
void Writer::endArray() { close(']'); }

void Writer::key(std::string_view name, utf8::Status status) {
  const std::string_view lead = separator();
  // The colon string also holds the name's closing quote.
  const std::string_view colon = indent_ > 0 ? "\": " : "\":";
  // Most names are short: the separator, the name and the colon go out in one append.
  char piece[shortPiece];
  // escapedRoom bounds the escaped size of the name, and the extra 1 is for the opening quote.
  if (lead.size() + escape::escapedRoom(name.size()) + colon.size() + 1 <= sizeof piece) {
    char* w = std::copy(lead.begin(), lead.end(), piece);
    *w++ = '"';
    w = escape::writeText(w, name, status, escaping_);
    w = std::copy(colon.begin(), colon.end(), w);
    out_.append(piece, static_cast<std::size_t>(w - piece));
  } else {
    out_ += lead;
    out_ += '"';
    escape::appendText(out_, name, status, escaping_);
    out_ += colon;
  }
  // This flag makes the next separator() return nothing, so the value follows the colon.
  afterKey_ = true;
}

void Writer::null() {
  beforeValue();
  out_ += "null";
}

void Writer::boolean(bool b) {
  beforeValue();
  out_ += b ? "true" : "false";
}

void Writer::integer(std::int64_t n) {
  beforeValue();
  char buf[24];
  // 24 bytes hold any 64-bit integer in decimal (at most 20 digits and a sign). The ptr returned
  // by to_chars marks the end of the digits.
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::unsignedInteger(std::uint64_t n) {
  beforeValue();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::number(double x) {
  std::string text = formatFloatJSON(x);  // may throw: nothing written then
  // Formatting comes first, so a throw also leaves the level's empty flag as it was.
  beforeValue();
  out_ += text;
}

void Writer::string(std::string_view text) {
  beforeValue();
  out_ += '"';
  escape::appendText(out_, text, utf8::Status::unchecked, escaping_);
  out_ += '"';
}

void Writer::numberLiteral(std::string_view literal) {
  beforeValue();
  out_ += literal;
}

void Writer::stringToken(std::string_view token, utf8::Status status) {
  const std::string_view lead = separator();
  const char* p = token.data() + 1;
  // p and end bound the token's body, between its quotes; the + 2 in the next check is room for
  // those two quotes again.
  const char* end = token.data() + token.size() - 1;
  char piece[shortPiece];
  if (lead.size() + escape::escapedRoom(static_cast<std::size_t>(end - p)) + 2 <= sizeof piece) {
    char* w = std::copy(lead.begin(), lead.end(), piece);
    *w++ = '"';
    w = escape::writeTokenBody(w, p, end, status, escaping_);
    *w++ = '"';
    out_.append(piece, static_cast<std::size_t>(w - piece));
    return;
  }
  // A long token goes out in pieces, never held escaped whole.
  out_ += lead;
  out_ += '"';
  while (p < end) {
    // Each call escapes a slice of the body, limited by the 64 * 1024 argument, and returns where
    // it stopped, so the drain can run between slices.
    p = escape::appendTokenBody(out_, p, end, status, escaping_, 64 * 1024);
    if (drain_ && out_.size() >= blockBytes_) drain_(out_);
  }
  out_ += '"';
}

// The value's raw source text is tokenised again, so its escapes, duplicate keys and number
// literals stay as they are.
void Writer::value(const Value& v) { rawValue(v.raw()); }

// A string token of valid JSON keeps its escapes; only the characters that texts never carry
// as they are here ('<', '>', '&', U+2028, U+2029, and DEL and the C1 controls on a terminal)
// are escaped.
void Writer::rawString(std::string_view token) {
  const bool terminal = escaping_ == Escaping::terminal;
  const char* p = token.data();
  const char* end = p + token.size();
  const char* run = p;
  for (; p < end; ++p) {
    char c = *p;
    // '<', '>' and '&' are escaped in every mode, DEL only for a terminal.
    if (c == '<' || c == '>' || c == '&' || (c == 0x7f && terminal)) {
      out_.append(run, static_cast<std::size_t>(p - run));
      escape::appendU4(out_, static_cast<unsigned char>(c));
      run = p + 1;
    } else if (terminal && text::isEncodedC1(p, end)) {
      out_.append(run, static_cast<std::size_t>(p - run));
      // A C1 control U+0080 to U+009F is encoded as C2 80 to C2 9F, so its second byte equals its
      // code point.
      escape::appendU4(out_, static_cast<unsigned char>(p[1]));
      ++p;
      run = p + 1;
    } else if (static_cast<unsigned char>(c) == 0xe2 && utf8::isLineSeparator(p, end)) {
      out_.append(run, static_cast<std::size_t>(p - run));
      // A third byte of A8 means U+2028, and A9 means U+2029.
      escape::appendU4(out_, static_cast<unsigned char>(p[2]) == 0xa8 ? 0x2028 : 0x2029);
      p += 2;
      run = p + 1;
    }
  }
  // Flushes the run of unchanged bytes left after the last escape.
  out_.append(run, static_cast<std::size_t>(end - run));
}

void Writer::rawValue(std::string_view json) {
  const char* p = json.data();
  const char* end = p + json.size();
  while (p < end) {
    switch (*p) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case ',':
      // The input's own whitespace, commas and colons are dropped, because separator() and the key
      // branch write them again in this writer's layout.
      case ':': ++p; break;
      case '{':
        open('{', true);
        ++p;
        break;
      case '[':
        open('[', false);
        ++p;
        break;
      case '}':
        close('}');
        ++p;
        break;
      case ']':
        close(']');
        ++p;
        break;
      case '"': {
        const char* q = p + 1;
        while (q < end && *q != '"') q += (*q == '\\') ? 2 : 1;
        // An unterminated token runs to the end of the text.
        q = q < end ? q + 1 : end;
        // This is decided before beforeValue clears afterKey_: a string inside an object that does
        // not directly follow a key is a key.
        bool isKey = !afterKey_ && !levels_.empty() && levels_.back().object;
        beforeValue();
        rawString(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (isKey) {
          // The colon is written here because the raw text's own ':' is skipped, and afterKey_
          // lets the value follow without a separator.
          out_ += indent_ > 0 ? ": " : ":";
          afterKey_ = true;
        }
        p = q;
        break;
      }
      default: {
        const char* q = p + 1;  // a number or literal runs to the next delimiter
        while (q < end && !isDelimiter(*q)) ++q;
        beforeValue();
        out_.append(p, static_cast<std::size_t>(q - p));
        p = q;
        break;
      }
    }
  }
}

}  // namespace tovi::json
