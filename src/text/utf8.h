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
