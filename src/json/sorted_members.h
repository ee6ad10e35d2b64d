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
  if (!std::is_sorted(begin, end, byName)) std::stable_sort(begin, end, byName);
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
