/*
 * Compares two texts character by character over UTF-8, walking both with one shared byte index
 * while they stay byte-equal, and decides at the first difference by character class. Digit runs
 * compare by value through their length once leading zeros are dropped, then digit by digit.
 */
#include "text/natural_order.h"

#include "text/utf8.h"

namespace tovi::text {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the digit run around pos, without leading zeros.
std::string_view digitRun(std::string_view s, std::size_t start) {
  std::size_t end = start;
  while (end < s.size() && isAsciiDigit(s[end])) ++end;
  while (start + 1 < end && s[start] == '0') ++start;
  return s.substr(start, end - start);
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
  bool afterDigit = false;
  std::size_t i = 0;
  while (i < a.size() && i < b.size()) {
    // i is a character boundary in both texts, as everything before it was byte-equal.
    const Rune ra = decodeRune(a, i);
    const Rune rb = decodeRune(b, i);
    if (ra.size == rb.size && a.substr(i, ra.size) == b.substr(i, rb.size)) {
      afterDigit = isDigit(ra.codePoint);
      i += ra.size;
      continue;
    }
    const char32_t ca = ra.codePoint;
    const char32_t cb = rb.codePoint;
    const bool al = isLetter(ca);
    const bool bl = isLetter(cb);
    if (al && bl) return ca < cb;
    // After a digit the letter is less, elsewhere the non-letter; so "a1b" sorts before "a1-".
    if (al || bl) return afterDigit ? al : bl;
    const bool ad = isDigit(ca);
    const bool bd = isDigit(cb);
    if (ad && bd) {
      // The runs start where the equal digits before them start.
      std::size_t start = i;
      while (start > 0 && isAsciiDigit(a[start - 1])) --start;
      const std::string_view na = digitRun(a, start);
      const std::string_view nb = digitRun(b, start);
      // Example: "layer2" against "layer10" compares runs "2" and "10" at byte 5; the shorter
      // value is smaller.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      // Equal values with different leading zeros fall back to the differing characters, so "a01"
      // sorts before "a1".
      return ca < cb;
    }
    if (ad || bd) return bd;
    return ca < cb;
  }
  return a.size() < b.size();
}

}  // namespace tovi::text
