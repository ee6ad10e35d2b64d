#include "json/scanner.h"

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
  if (c < 0x20 || c == 0x7f) return std::string("'\\x") + hex[c >> 4] + hex[c & 15] + "'";
  if (c < 0x80) return std::string("'") + static_cast<char>(c) + "'";
  // A byte above ASCII reads as the Latin-1 character of that number.
  if (c < 0xa0 || c == 0xad) return std::string("'\\u00") + hex[c >> 4] + hex[c & 15] + "'";
  std::string s = "'";
  utf8::append(s, c);
  return s + "'";
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* decodeSome(const char* r, const char* close, char*& w, const char* wEnd) {
  auto hex4 = [](const char* at) {
    return (hexValue(at[0]) << 12) | (hexValue(at[1]) << 8) | (hexValue(at[2]) << 4) | hexValue(at[3]);
  };
  // No step writes more than 4 bytes.
  while (r < close && wEnd - w >= 4) {
    unsigned char c = static_cast<unsigned char>(*r);
    if (c == '\\') {
      char e = r[1];
      r += 2;
      switch (e) {
        case 'b': *w++ = '\b'; break;
        case 'f': *w++ = '\f'; break;
        case 'n': *w++ = '\n'; break;
        case 'r': *w++ = '\r'; break;
        case 't': *w++ = '\t'; break;
        case 'u': {
          char32_t cp = static_cast<char32_t>(hex4(r));
          r += 4;
          if (cp >= 0xd800 && cp < 0xe000) {
            char32_t low = 0;
            if (cp < 0xdc00 && close - r >= 6 && r[0] == '\\' && r[1] == 'u') low = static_cast<char32_t>(hex4(r + 2));
            if (low >= 0xdc00 && low < 0xe000) {
              cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
              r += 6;
            } else {
              cp = utf8::replacement;
            }
          }
          w = utf8::write(w, cp);
          break;
        }
        default: *w++ = e; break;  // '"', '\\', '/'
      }
    } else if (c < 0x80) {
      *w++ = static_cast<char>(c);
      ++r;
    } else if (std::size_t n = utf8::validLength(r, close)) {
      std::memcpy(w, r, n);
      w += n;
      r += n;
    } else {
      w = utf8::write(w, utf8::replacement);
      ++r;
    }
  }
  return r;
}

}  // namespace tovi::json::scan
