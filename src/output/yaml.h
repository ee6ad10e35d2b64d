// YAML output made from JSON: block style, two-blank indent, keys in natural order.
#pragma once

#include <string>

#include "json/value.h"

namespace tovi::output {

// One YAML document without markers, ended by a newline: mapping keys in text::naturalLess
// order (the last of equal keys counting), every number through double in its shortest form
// (1234567 as 1.234567e+06, 730 as 730), texts quoted where they would read back as
// something else or YAML needs it, empty mappings and lists as {} and [].
// Integer literals that a double would change are written as they stand. Throws
// json::TypeError for another number beyond the range of double.
std::string yamlText(const json::Value& v);

}  // namespace tovi::output
