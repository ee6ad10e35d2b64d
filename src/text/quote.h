// Double-quoted text with backslash escapes, as the %q placeholder writes it.
#pragma once

#include <string>
#include <string_view>

namespace tovi::text {

// "..." with \" \\ \a \b \f \n \r \t \v, \xNN for invalid bytes and other
// ASCII control characters, \uNNNN / \UNNNNNNNN for unprintable characters;
// printable UTF-8 kept as it is.
std::string quote(std::string_view s);

// Appends quote(s) to out.
void appendQuoted(std::string& out, std::string_view s);

}  // namespace tovi::text
