// When a text must be quoted in YAML so that it reads back as that same text.
#pragma once

#include <string_view>

namespace tovi::text {

// True when s, written as a plain YAML scalar, would read back as something
// other than text: null, a boolean (also the old yes/no/on/off forms), a
// number, a base-60 number, a date or time, or the merge key. Characters that
// YAML cannot carry plainly (indicators, leading blanks, ": ") are the YAML
// writer's own business and not covered here.
bool yamlNeedsQuotes(std::string_view s);

}  // namespace tovi::text
