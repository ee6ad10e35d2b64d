// UTF-8 decoding and the character classes the text helpers share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovi::text {

// One decoded character: its code point and how many bytes it took.
// An invalid or truncated sequence decodes as U+FFFD taking one byte.
struct Rune {
  char32_t codePoint;
  std::size_t size;
};

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the character that starts at s[pos]; pos must be inside s.
Rune decodeRune(std::string_view s, std::size_t pos);

// True when the rune at s[pos] is an invalid sequence (not a literal U+FFFD).
bool isInvalidAt(std::string_view s, std::size_t pos);

// Number of characters in s; every invalid byte counts as one.
std::size_t codePointCount(std::string_view s);

// Writes the UTF-8 form of a code point at w (room for 4 bytes) and returns its end.
inline char* encodeRune(char* w, char32_t cp) {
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

// Appends the UTF-8 form of a code point.
void appendRune(std::string& out, char32_t cp);

// The text without the Unicode white space at either end; invalid UTF-8 bytes are kept.
std::string_view trimSpace(std::string_view s);

// Character classes, exact for ASCII and Latin-1 and close enough beyond.
bool isLetter(char32_t cp);
bool isDigit(char32_t cp);
bool isSpace(char32_t cp);
bool isPrintable(char32_t cp);

}  // namespace tovi::text
