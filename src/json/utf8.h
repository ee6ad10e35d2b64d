// UTF-8 helpers shared by the reader and the writer.
#pragma once

#include <cstddef>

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

}  // namespace tovi::json::utf8
