// The generic form written straight from a checked text: no tree, the same bytes.
#pragma once

#include "json/outline.h"
#include "json/writer.h"

namespace tovi::json {

// Writes v as writeGeneric writes the tree parsed from the same text: each object's members
// sorted by name with the last of equal names counting, strings re-escaped from their source,
// numbers as written where that is their generic form and re-formatted otherwise. Without
// recursion. The outline must not hold a number beyond double (holdsNumberBeyondDouble()).
void writeGenericSource(Writer& w, const Outline& outline, const SourceValue& v);

}  // namespace tovi::json
