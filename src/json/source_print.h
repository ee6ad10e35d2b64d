// The generic form written straight from a checked text: no tree, the same bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "json/outline.h"
#include "json/writer.h"

namespace tovi::json {

// A member of an object in the generic form's order: its decoded name (UTF-8) and its value.
struct SortedMember {
  std::string_view name;
  SourceValue value;
};

// Who writes the items of an array, or the members of an object, of at least minBytes of text
// in the walk's place (the parallel print): printItems(w, array) and printMembers(w, members)
// write them through w, which has just opened the container and closes it afterwards; their
// own walk does not hand containers on. An object with a member of minBytes or more is not
// handed on: its walk hands on that member.
struct LargeContainers {
  std::size_t minBytes;
  std::function<void(Writer& w, const SourceValue& array)> printItems;
  std::function<void(Writer& w, std::span<const SortedMember> members)> printMembers;
};

// Writes v as writeGeneric writes the tree parsed from the same text: each object's members
// sorted by name with the last of equal names counting, strings re-escaped from their source,
// numbers as written where that is their generic form and re-formatted otherwise. Without
// recursion. The outline must not hold a number beyond double (holdsNumberBeyondDouble()).
// Each container of at least large->minBytes is handed to it.
void writeGenericSource(Writer& w, const Outline& outline, const SourceValue& v,
                        const LargeContainers* large = nullptr);

// The next count items that `items` steps through, as writeGenericSource writes them within
// their array, through a writer that has taken up that array (Writer::continueArray).
void writeGenericItems(Writer& w, const Outline& outline, Outline::Cursor& items, std::size_t count);
// The members as writeGenericSource writes them within their object, through a writer that has
// taken up that object.
void writeGenericMembers(Writer& w, const Outline& outline, std::span<const SortedMember> members);

}  // namespace tovi::json
