// UTF-8 helpers shared by the reader and the writer.
#pragma once

#include <cstddef>
#include <string>

namespace tovi::json::utf8 {

inline constexpr char32_t replacement = 0xfffd;

// Whether bytes are known to be UTF-8 (a checked JSON text can tell for all its strings), which
// spares checking every character beyond ASCII again.
enum class Status { unchecked, valid };

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF are not).
inline std::size_t validLength(const char* p, const char* end) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
  auto cont = [&](std::size_t i) { return p + i < end && (byte(i) & 0xc0) == 0x80; };
  unsigned char c = byte(0);
  if (c < 0x80) return 1;
  if (c < 0xc2) return 0;
  if (c < 0xe0) return cont(1) ? 2 : 0;
  if (c < 0xf0) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xe0 && byte(1) < 0xa0) return 0;   // overlong
    if (c == 0xed && byte(1) >= 0xa0) return 0;  // surrogate
    return 3;
  }
  if (c < 0xf5) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xf0 && byte(1) < 0x90) return 0;   // overlong
    if (c == 0xf4 && byte(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// U+2028 or U+2029 (E2 80 A8, E2 80 A9) at p, which JSON texts carry but script sources do not.
inline bool isLineSeparator(const char* p, const char* end) {
  return end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xe2 && static_cast<unsigned char>(p[1]) == 0x80 &&
         (static_cast<unsigned char>(p[2]) & 0xfe) == 0xa8;
}

// A C1 control character (U+0080 to U+009F: C2 80 to C2 9F) at p, which some terminals act on
// (U+009B as CSI) as they act on ESC.
inline bool isC1Control(const char* p, const char* end) {
  return end - p >= 2 && static_cast<unsigned char>(p[0]) == 0xc2 && static_cast<unsigned char>(p[1]) < 0xa0 &&
         static_cast<unsigned char>(p[1]) >= 0x80;
}

// Writes cp at w and returns the end.
inline char* write(char* w, char32_t cp) {
  if (cp < 0x80) {
    *w++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *w++ = static_cast<char>(0xc0 | (cp >> 6));
    *w++ = static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    *w++ = static_cast<char>(0xe0 | (cp >> 12));
    *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    *w++ = static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    *w++ = static_cast<char>(0xf0 | (cp >> 18));
    *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    *w++ = static_cast<char>(0x80 | (cp & 0x3f));
  }
  return w;
}

inline void append(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, write(buf, cp));
}

}  // namespace tovi::json::utf8
