// YAML output made from JSON: block style, two-blank indent, keys in natural order.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "json/outline.h"
#include "json/value.h"

namespace tovi::output {

// One YAML document without markers, ended by a newline: mapping keys in text::naturalLess
// order (the last of equal keys counting), every number through double in its shortest form
// (1234567 as 1.234567e+06, 730 as 730), texts quoted where they would read back as
// something else or YAML needs it, empty mappings and lists as {} and [].
// Integer literals that a double would change are written as they stand. Throws
// json::TypeError for another number beyond the range of double.
// Made from the tree: the reference that the walk over the text (yaml_source.h) matches.
std::string yamlText(const json::Value& v);

// The same document of the value `shown` of an outlined text that holds no number beyond double,
// written from the text to out in blocks built in `block` (empty, its room reserved). Fails
// with "out of memory while printing <what> as YAML" where memory runs out.
void printYamlSource(const json::Outline& outline, const json::SourceValue& shown, std::string_view what,
                     std::string& block, std::ostream& out);

// The document of a JSON text that the encoder made (a record's JSON form), written from
// the text in blocks to out. Fails with "failed to reserialize for yaml: <cause>" where the
// text does not read back or holds a number beyond double, and with "out of memory while
// printing <what> as YAML" where memory runs out.
void printJSONTextAsYAML(std::string_view json, std::string_view what, std::ostream& out);

}  // namespace tovi::output
