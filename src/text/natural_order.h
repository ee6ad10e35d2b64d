// The natural key order of YAML mappings: digit runs compare by value (layer2 < layer10).
#pragma once

#include <string>
#include <string_view>

namespace tovi::text {

// At the first differing character: two letters compare by code point; a
// letter sorts after a non-letter, unless the equal part before it ends in a
// digit, where the letter comes first; otherwise digit runs compare by value,
// a non-letter non-digit sorting before a digit. A prefix comes first.
bool naturalLess(std::string_view a, std::string_view b);

// Comparator for ordered containers, e.g. std::map<std::string, T, NaturalLess>.
struct NaturalLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return naturalLess(a, b); }
};

}  // namespace tovi::text
