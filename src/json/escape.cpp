#include "json/escape.h"

#include <array>

#include "json/scanner.h"
#include "json/utf8.h"

namespace tovi::json::escape {

namespace {

// Bytes below 0x80 that a text cannot carry as they are.
constexpr bool needsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
}

void appendEscapedASCII(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: appendU4(out, c); break;
  }
}

void appendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    const auto c = static_cast<unsigned char>(cp);
    if (needsEscape(c))
      appendEscapedASCII(out, c);
    else
      out += static_cast<char>(c);
  } else if (cp == 0x2028 || cp == 0x2029) {
    appendU4(out, cp);
  } else {
    utf8::append(out, cp);
  }
}

// What a byte starts: one copied as it is, an ASCII character to escape, an escape of a string
// token's body, or a character beyond ASCII to look at.
enum Class : unsigned char { copy, ascii, backslash, beyondASCII };
using Classes = std::array<Class, 256>;

constexpr Classes classesOf(bool tokenBody, utf8::Status status) {
  Classes classes{};
  for (unsigned c = 0; c < 256; ++c) {
    if (c < 0x80)
      classes[c] = needsEscape(static_cast<unsigned char>(c)) ? ascii : copy;
    else if (status == utf8::Status::unchecked || c == 0xe2)  // E2 leads U+2028 and U+2029
      classes[c] = beyondASCII;
    else
      classes[c] = copy;
  }
  if (tokenBody) classes['\\'] = backslash;
  return classes;
}

// (out.append(run, p) would take the pointers for iterators, through the slow general path.)
// The loop of appendText and appendTokenBody: bytes that need nothing are only counted into the
// pending run, which is copied whole when something else comes or the work ends. Stops at the
// first boundary between characters at or after limit.
template <bool tokenBody, utf8::Status status>
const char* appendRuns(std::string& out, const char* p, const char* limit, const char* end) {
  static constexpr Classes classes = classesOf(tokenBody, status);
  const char* run = p;
  while (p < limit) {
    const auto c = static_cast<unsigned char>(*p);
    const Class what = classes[c];
    if (what == copy) {
      ++p;
      continue;
    }
    std::size_t length = 1;
    if (what == beyondASCII) {
      if (status == utf8::Status::unchecked) length = utf8::validLength(p, end);
      if (length != 0 && !utf8::isLineSeparator(p, end)) {
        p += length;  // known UTF-8: the rest of the character copies byte by byte
        continue;
      }
    }
    out.append(run, static_cast<std::size_t>(p - run));
    if (what == ascii) {
      appendEscapedASCII(out, c);
      ++p;
    } else if (what == backslash) {
      appendCodePoint(out, scan::decodeEscape(p, end));
    } else if (length != 0) {
      appendU4(out, static_cast<unsigned char>(p[2]) == 0xa8 ? 0x2028 : 0x2029);
      p += 3;
    } else {
      // Decoding a token turns the byte into U+FFFD, which is then written as it is.
      if (tokenBody)
        utf8::append(out, utf8::replacement);
      else
        out += "\\ufffd";
      ++p;
    }
    run = p;
  }
  // Stopped at the limit inside a character whose rest copies byte by byte: cut before it.
  if (status == utf8::Status::valid && p < end)
    while (p > run && (static_cast<unsigned char>(*p) & 0xc0) == 0x80) --p;
  out.append(run, static_cast<std::size_t>(p - run));
  return p;
}

}  // namespace

void appendU4(std::string& out, unsigned cp) {
  static constexpr char hexDigits[] = "0123456789abcdef";
  const char buf[6] = {
      '\\', 'u', hexDigits[(cp >> 12) & 15], hexDigits[(cp >> 8) & 15], hexDigits[(cp >> 4) & 15], hexDigits[cp & 15]};
  out.append(buf, 6);
}

void appendText(std::string& out, std::string_view text, utf8::Status status) {
  const char* end = text.data() + text.size();
  if (status == utf8::Status::valid)
    appendRuns<false, utf8::Status::valid>(out, text.data(), end, end);
  else
    appendRuns<false, utf8::Status::unchecked>(out, text.data(), end, end);
}

const char* appendTokenBody(std::string& out, const char* p, const char* end, utf8::Status status,
                            std::size_t budget) {
  const char* limit = static_cast<std::size_t>(end - p) > budget ? p + budget : end;
  return status == utf8::Status::valid ? appendRuns<true, utf8::Status::valid>(out, p, limit, end)
                                       : appendRuns<true, utf8::Status::unchecked>(out, p, limit, end);
}

}  // namespace tovi::json::escape
