// How a text is written as a YAML scalar so that YAML 1.1 and 1.2 readers read back that same text.
#pragma once

#include <string>
#include <string_view>

namespace tovi::text {

// True when s, written as a plain YAML scalar, would read back as something
// other than text: null, a boolean (also the old yes/no/on/off forms), a
// number (also a signed hexadecimal or binary one), a base-60 number, a date
// or time, the merge key or the old value key "=". Characters that YAML
// cannot carry plainly are yamlCanBePlain's business.
bool yamlNeedsQuotes(std::string_view s);

// Whether the UTF-8 text s can stand as a plain scalar of a block collection: it starts with no
// indicator, blank or line break, ends without a blank, holds no ": ", " #", tab, line break
// (CR, LF, NEL, U+2028, U+2029), control character (C0, DEL, C1), byte order mark or U+FFFE
// or U+FFFF. At the start of a line (startsLine) it also does not begin with a document
// marker: "---" or "..." before a blank, or before the end unless a key's ":" follows (isKey).
bool yamlCanBePlain(std::string_view s, bool startsLine, bool isKey);

// Appends s as a double-quoted scalar: '"' and '\\' escaped, \n \t \r \b \f for those controls,
// the other C0 controls, DEL and U+0080 to U+00A0 as \xHH, the byte order mark, U+2028, U+2029,
// U+FFFE and U+FFFF as \uHHHH, every other character as it is. s must be UTF-8.
void appendYamlDoubleQuoted(std::string& out, std::string_view s);

}  // namespace tovi::text
