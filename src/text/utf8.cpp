/*
 * UTF-8 decoding and character classes for the text functions. decodeRune is the core: it accepts
 * only shortest-form sequences of scalar values and reports each invalid byte as U+FFFD of size 1,
 * so callers can step through any bytes and tell an invalid byte from a real U+FFFD by its size.
 * isLetter, isSpace and isPrintable are coarse range tests, and trimSpace uses decodeRune to strip
 * Unicode blanks.
 */
#include "text/utf8.h"

#include "text/controls.h"

namespace tovi::text {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Rune decodeRune(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t need;
  char32_t cp;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    // Continuation bytes, C0, C1 and F5 and above cannot start a sequence; C0 and C1 could only
    // begin overlong forms.
    return {kReplacementChar, 1};
  }
  // A sequence cut off by the end of s is invalid; its bytes then decode one at a time.
  if (pos + need >= s.size()) return {kReplacementChar, 1};
  for (std::size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (!isContinuation(b)) return {kReplacementChar, 1};
    // Each continuation adds six bits. Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are invalid.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {kReplacementChar, 1};
  return {cp, need + 1};
}

bool isInvalidAt(std::string_view s, std::size_t pos) {
  const Rune r = decodeRune(s, pos);
  // Size 1 tells an invalid byte from a well-formed U+FFFD, which has size 3.
  return r.codePoint == kReplacementChar && r.size == 1;
}

std::size_t codePointCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    const auto b = static_cast<unsigned char>(s[i]);
    // An invalid byte counts as one character, so any bytes have a count.
    i += b < 0x80 ? 1 : decodeRune(s, i).size;
  }
  return n;
}

void appendRune(std::string& out, char32_t cp) {
  char bytes[4];
  // The length encodeRune returns chooses how many of the four bytes are appended.
  out.append(bytes, encodeRune(bytes, cp));
}

bool isDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }

bool isLetter(char32_t cp) {
  // OR with 0x20 folds upper case onto lower case for one range check.
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  // In Latin-1 only U+00AA, U+00B5, U+00BA and U+00C0 onward count, except 0xD7 and 0xF7.
  if (cp < 0x100) return cp == 0xAA || cp == 0xB5 || cp == 0xBA || (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7);
  // Beyond Latin-1, everything but the common punctuation, symbol and
  // private blocks counts as a letter.
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;    // punctuation, symbols, arrows, shapes
  if (cp >= 0x3000 && cp <= 0x303F) return false;    // CJK punctuation
  if (cp >= 0xE000 && cp <= 0xF8FF) return false;    // private use
  if (cp >= 0xFE00 && cp <= 0xFE0F) return false;    // variation selectors
  if (cp >= 0xFF00 && cp <= 0xFF20) return false;    // full-width punctuation and digits
  if (cp >= 0x1F000 && cp <= 0x1FAFF) return false;  // emoji and pictographs
  // Every code point from U+FFF0 on, each supplementary plane included, is no letter, and neither
  // is U+FEFF.
  return cp != 0xFEFF && cp < 0xFFF0;
}

bool isSpace(char32_t cp) {
  switch (cp) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    // U+2000 to U+200A are the typographic spaces.
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

bool isPrintable(char32_t cp) {
  if (isControl(cp)) return false;
  if (cp == ' ') return true;
  // Every space but the plain blank is unprintable.
  if (isSpace(cp) || cp == 0xAD) return false;     // other spaces and the soft hyphen
  if (cp >= 0x200B && cp <= 0x200F) return false;  // zero-width and direction marks
  if (cp >= 0x202A && cp <= 0x202E) return false;  // embedding controls
  if (cp >= 0x2060 && cp <= 0x206F) return false;  // invisible operators
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // surrogates
  if (cp >= 0xE000 && cp <= 0xF8FF) return false;  // private use
  if (cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB)) return false;
  // The mask keeps the low 16 bits but bit 0, so U+xFFFE and U+xFFFF of every plane match.
  if ((cp & 0xFFFE) == 0xFFFE) return false;         // noncharacters
  if (cp >= 0xE0000 && cp <= 0xE007F) return false;  // tags
  return cp < 0xF0000;                               // beyond: private use planes
}

std::string_view trimSpace(std::string_view s) {
  std::size_t begin = s.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const Rune r = decodeRune(s, pos);
    // begin keeps the first non-space offset and end the end of the last; invalid bytes count as
    // content.
    if (!isSpace(r.codePoint) || isInvalidAt(s, pos)) {
      begin = std::min(begin, pos);
      end = pos + r.size;
    }
    pos += r.size;
  }
  // An empty or all-space text leaves begin at size and end at 0, giving an empty view.
  return begin < end ? s.substr(begin, end - begin) : std::string_view();
}

}  // namespace tovi::text
