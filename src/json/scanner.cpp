/*
 * Helpers for the scanner and the reader: rendering an offending byte for error messages, reading
 * hex digits, and decoding string bodies into UTF-8. decodeSome walks a body one escape or
 * character at a time and hands each backslash to decodeEscape, which joins surrogate pairs.
 */
#include "json/scanner.h"
#include "text/utf8.h"

#include <cstring>

namespace tovi::json::scan {

// Go-like rendering of the offending byte: 'x', '\n', '\x01', '"', '\''.
std::string quoteChar(unsigned char c) {
  switch (c) {
    case '\'': return "'\\''";
    case '\a': return "'\\a'";
    case '\b': return "'\\b'";
    case '\f': return "'\\f'";
    case '\n': return "'\\n'";
    case '\r': return "'\\r'";
    case '\t': return "'\\t'";
    case '\v': return "'\\v'";
    case '\\': return "'\\\\'";
    default: break;
  }
  static const char hex[] = "0123456789abcdef";
  // Built in a small buffer: g++ 12 warns falsely on short string concatenations here.
  char quoted[8] = {'\''};
  std::size_t n = 1;
  // Control bytes become \x escapes: 0x01 gives '\x01'.
  if (c < 0x20 || c == 0x7f) {
    for (char ch : {'\\', 'x', hex[c >> 4], hex[c & 15]}) quoted[n++] = ch;
  } else if (c < 0x80) {
    quoted[n++] = static_cast<char>(c);
  } else if (c < 0xa0 || c == 0xad) {
    // A byte above ASCII reads as the Latin-1 character of that number.
    for (char ch : {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]}) quoted[n++] = ch;
  } else {
    // U+00A0..U+00FF in UTF-8.
    quoted[n++] = static_cast<char>(0xc0 | (c >> 6));
    quoted[n++] = static_cast<char>(0x80 | (c & 0x3f));
  }
  quoted[n++] = '\'';
  return std::string(quoted, n);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char32_t decodeEscape(const char*& r, const char* close) {
  auto hex4 = [](const char* at) {
    return static_cast<char32_t>((hexValue(at[0]) << 12) | (hexValue(at[1]) << 8) | (hexValue(at[2]) << 4) |
                                 hexValue(at[3]));
  };
  const char e = r[1];
  // r now sits after the escape letter; the default case returns that letter itself.
  r += 2;
  switch (e) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'u': break;
    default: return static_cast<unsigned char>(e);  // '"', '\\', '/'
  }
  char32_t cp = hex4(r);
  r += 4;
  if (cp < 0xd800 || cp >= 0xe000) return cp;
  char32_t low = 0;
  if (cp < 0xdc00 && close - r >= 6 && r[0] == '\\' && r[1] == 'u') low = hex4(r + 2);
  // r is left after the first escape, so a following escape is decoded on its own.
  if (low < 0xdc00 || low >= 0xe000) return utf8::replacement;
  r += 6;
  return 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
}

const char* decodeSome(const char* r, const char* close, char*& w, const char* wEnd) {
  // No step writes more than 4 bytes.
  while (r < close && wEnd - w >= 4) {
    unsigned char c = static_cast<unsigned char>(*r);
    if (c == '\\') {
      w = text::encodeRune(w, decodeEscape(r, close));
    } else if (c < 0x80) {
      *w++ = static_cast<char>(c);
      ++r;
    } else if (std::size_t n = utf8::validLength(r, close)) {
      std::memcpy(w, r, n);
      w += n;
      r += n;
    } else {
      // Each byte that does not start valid UTF-8 becomes one U+FFFD.
      w = text::encodeRune(w, utf8::replacement);
      ++r;
    }
  }
  return r;
}

}  // namespace tovi::json::scan
