/*
 * Compares and lowers ASCII letters byte by byte, leaving every other byte as it is, so UTF-8 text
 * passes through unchanged.
 */
#include "text/ascii_case.h"

#include <cstddef>

namespace tovi::text {

bool equalFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x == y) continue;
    // OR with 0x20 maps 'A'..'Z' onto 'a'..'z'. The range check rejects pairs such as '@' and '`',
    // which also differ only in that bit.
    if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
  }
  return true;
}

bool startsWithFoldASCII(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalFoldASCII(text.substr(0, prefix.size()), prefix);
}

std::string lowerASCII(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace tovi::text
