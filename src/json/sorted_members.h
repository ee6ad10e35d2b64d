// The member order of the generic form, shared by the walks over a tree and over a text.
#pragma once

#include <algorithm>
#include <iterator>

namespace tovi::json {

// Sorts the members [begin, end) by name, byte by byte, keeps of equal names the last one
// (in the place of the first), and returns the new end.
template <class It, class NameOf>
It sortByNameLastWins(It begin, It end, NameOf name) {
  auto byName = [&name](const auto& a, const auto& b) { return name(a) < name(b); };
  // Most objects have a handful of members: sorted by insertion, which keeps equal names in
  // order as stable_sort does, without the buffer stable_sort allocates.
  constexpr std::ptrdiff_t fewMembers = 16;
  if (end - begin <= fewMembers) {
    for (It it = begin; it != end; ++it) {
      auto member = std::move(*it);
      It hole = it;
      for (; hole != begin && byName(member, *std::prev(hole)); --hole) *hole = std::move(*std::prev(hole));
      *hole = std::move(member);
    }
  } else if (!std::is_sorted(begin, end, byName)) {
    std::stable_sort(begin, end, byName);
  }
  It out = begin;
  for (It it = begin; it != end; ++it) {
    if (out != begin && name(*std::prev(out)) == name(*it))
      *std::prev(out) = *it;
    else
      *out++ = *it;
  }
  return out;
}

}  // namespace tovi::json
