// The generic form written straight from a checked text: no tree, the same bytes.
#pragma once

#include <cstddef>
#include <functional>

#include "json/outline.h"
#include "json/writer.h"

namespace tovi::json {

// Who writes the items of an array of at least minBytes of text in the walk's place (the
// parallel print): printItems(w, array) writes them through w, which has just opened the array
// and closes it afterwards; their own walk does not hand arrays on.
struct LargeArrays {
  std::size_t minBytes;
  std::function<void(Writer& w, const SourceValue& array)> printItems;
};

// Writes v as writeGeneric writes the tree parsed from the same text: each object's members
// sorted by name with the last of equal names counting, strings re-escaped from their source,
// numbers as written where that is their generic form and re-formatted otherwise. Without
// recursion. The outline must not hold a number beyond double (holdsNumberBeyondDouble()).
// Each array of at least largeArrays->minBytes is handed to it.
void writeGenericSource(Writer& w, const Outline& outline, const SourceValue& v,
                        const LargeArrays* largeArrays = nullptr);

// The next count items that `items` steps through, as writeGenericSource writes them within
// their array, through a writer that has taken up that array (Writer::continueArray).
void writeGenericItems(Writer& w, const Outline& outline, Outline::Cursor& items, std::size_t count);

}  // namespace tovi::json
