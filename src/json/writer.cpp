#include "json/writer.h"

#include <charconv>

#include "json/error.h"
#include "json/huge_pages.h"
#include "json/outline.h"
#include "json/utf8.h"
#include "json/value.h"

namespace tovi::json {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Bytes below 0x80 that a text cannot carry as they are.
constexpr bool needsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
}

void appendU4(std::string& out, unsigned cp) {
  char buf[6] = {
      '\\', 'u', hexDigits[(cp >> 12) & 15], hexDigits[(cp >> 8) & 15], hexDigits[(cp >> 4) & 15], hexDigits[cp & 15]};
  out.append(buf, 6);
}

// U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
bool isLineSeparator(const char* p, const char* end) {
  return end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xe2 && static_cast<unsigned char>(p[1]) == 0x80 &&
         (static_cast<unsigned char>(p[2]) & 0xfe) == 0xa8;
}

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

// The text's characters as a string token carries them, without the quotes.
void appendEscaped(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  const char* run = p;  // start of bytes not yet copied
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (!needsEscape(c)) {
        ++p;
        continue;
      }
      out.append(run, p);
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: appendU4(out, c); break;
      }
      run = ++p;
      continue;
    }
    std::size_t n = utf8::validLength(p, end);
    if (n != 0 && !isLineSeparator(p, end)) {
      p += n;
      continue;
    }
    out.append(run, p);
    if (n == 0) {
      out += "\\ufffd";
      ++p;
    } else {
      appendU4(out, static_cast<unsigned char>(p[2]) == 0xa8 ? 0x2028 : 0x2029);
      p += 3;
    }
    run = p;
  }
  out.append(run, p);
}

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  appendEscaped(out, text);
  out += '"';
}

}  // namespace

void Writer::newline(std::size_t depth) {
  out_ += '\n';
  out_.append(depth * static_cast<std::size_t>(indent_), ' ');
}

void Writer::beforeValue() {
  if (drain_ && out_.size() >= blockSize) drain_(out_);
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  level.empty = false;
  if (indent_ > 0) newline(levels_.size());
}

void Writer::open(char bracket, bool object) {
  beforeValue();
  out_ += bracket;
  levels_.push_back({object, true});
}

void Writer::close(char bracket) {
  if (levels_.empty()) throw EncodeError("unbalanced JSON text");
  bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty && indent_ > 0) newline(levels_.size());
  out_ += bracket;
}

void Writer::reserve(std::size_t n) {
  out_.reserve(out_.size() + n);
  preferHugePages(out_.data() + out_.size(), out_.capacity() - out_.size());
}

void Writer::beginObject() { open('{', true); }
void Writer::endObject() { close('}'); }
void Writer::beginArray() { open('[', false); }
void Writer::endArray() { close(']'); }

void Writer::key(std::string_view name) {
  beforeValue();
  appendQuoted(out_, name);
  out_ += indent_ > 0 ? ": " : ":";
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
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::unsignedInteger(std::uint64_t n) {
  beforeValue();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::number(double x) {
  std::string text = formatFloatJSON(x);  // may throw: nothing written then
  beforeValue();
  out_ += text;
}

void Writer::string(std::string_view text) {
  beforeValue();
  appendQuoted(out_, text);
}

void Writer::numberLiteral(std::string_view literal) {
  beforeValue();
  out_ += literal;
}

void Writer::stringToken(std::string_view token) {
  beforeValue();
  out_ += '"';
  forEachDecodedPiece(token, [this](std::string_view piece) {
    appendEscaped(out_, piece);
    if (drain_ && out_.size() >= blockSize) drain_(out_);
  });
  out_ += '"';
}

void Writer::value(const Value& v) { rawValue(v.raw()); }

// A string token of valid JSON keeps its escapes; only the characters that texts never carry
// as they are here ('<', '>', '&', U+2028, U+2029) are escaped.
void Writer::rawString(std::string_view token) {
  const char* p = token.data();
  const char* end = p + token.size();
  const char* run = p;
  for (; p < end; ++p) {
    char c = *p;
    if (c == '<' || c == '>' || c == '&') {
      out_.append(run, p);
      appendU4(out_, static_cast<unsigned char>(c));
      run = p + 1;
    } else if (static_cast<unsigned char>(c) == 0xe2 && isLineSeparator(p, end)) {
      out_.append(run, p);
      appendU4(out_, static_cast<unsigned char>(p[2]) == 0xa8 ? 0x2028 : 0x2029);
      p += 2;
      run = p + 1;
    }
  }
  out_.append(run, end);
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
        q = q < end ? q + 1 : end;
        bool isKey = !afterKey_ && !levels_.empty() && levels_.back().object;
        beforeValue();
        rawString(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (isKey) {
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
        out_.append(p, q);
        p = q;
        break;
      }
    }
  }
}

}  // namespace tovi::json
