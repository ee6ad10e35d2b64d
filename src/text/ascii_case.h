// Comparing texts without regard to ASCII letter case, as protocol words (header names, URL
// schemes) and JSON member names are matched.
#pragma once

#include <string>
#include <string_view>

namespace tovi::text {

// Whether a and b are equal when the letters A to Z count as a to z; every other byte, those of
// UTF-8 characters included, must match exactly.
bool equalFoldASCII(std::string_view a, std::string_view b);

// Whether text begins with prefix, compared as equalFoldASCII compares.
bool startsWithFoldASCII(std::string_view text, std::string_view prefix);

// The text with the letters A to Z made a to z; every other byte as it is.
std::string lowerASCII(std::string_view text);

}  // namespace tovi::text
