// The YAML document of a checked JSON text written straight from the text: no tree, the same bytes.
#pragma once

#include "json/outline.h"
#include "output/yaml_writer.h"

namespace tovi::output {

// Writes v through w as yamlText writes the tree parsed from the same text: each object's
// members sorted by name with the last of equal names counting, then stably in the natural
// order, strings decoded from their source. Without recursion. The outline must not hold a
// number beyond double (holdsNumberBeyondDouble()).
void writeYamlSource(YamlWriter& w, const json::Outline& outline, const json::SourceValue& v);

}  // namespace tovi::output
