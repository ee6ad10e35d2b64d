// The YAML document of a checked JSON text written straight from the text: no tree, the same bytes.
#pragma once

#include "json/outline.h"
#include "json/parallel_print.h"
#include "output/yaml_writer.h"

namespace tovi::output {

// Writes v through w as yamlText writes the tree parsed from the same text: each object's
// members sorted by name with the last of equal names counting, then stably in the natural
// order, strings decoded from their source. Without recursion. The outline must not hold a
// number beyond double (holdsNumberBeyondDouble()).
// The items of each array of at least settings.minArrayBytes of text are walked in chunks by
// the workers of json::walkItemsInParallel and handed to w in order, in the calling thread.
void writeYamlSource(YamlWriter& w, const json::Outline& outline, const json::SourceValue& v,
                     const json::ParallelPrint& settings);
// With json::parallelPrintFor(the size of v's text).
void writeYamlSource(YamlWriter& w, const json::Outline& outline, const json::SourceValue& v);

}  // namespace tovi::output
