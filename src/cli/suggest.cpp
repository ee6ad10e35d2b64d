/*
 * Suggests subcommand names for a mistyped word, matching either by an edit distance that ignores
 * ASCII case or by a case-insensitive prefix. The unknown-command message lists them under "Did
 * you mean this?".
 */
#include "cli/suggest.h"

#include <algorithm>
#include <numeric>

#include "text/ascii_case.h"

namespace tovi::cli {
namespace {

// Edit distance between two texts, ignoring ASCII letter case.
size_t editDistance(std::string_view a, std::string_view b) {
  const std::string x = text::lowerASCII(a);
  const std::string y = text::lowerASCII(b);
  // One row of the classic table at a time.
  std::vector<size_t> row(y.size() + 1);
  // row[j] holds the distance between the first i letters of x and the first j letters of y; it
  // starts as 0..|y|, the cost of inserting y's letters.
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= x.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= y.size(); ++j) {
      const size_t above = row[j];
      // This takes the cheapest of deletion, insertion, or substitution, which is free for equal
      // letters; "gte" against "get" costs 2.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

}  // namespace

std::vector<std::string> suggestionsFor(const Command& parent, std::string_view typed) {
  std::vector<std::string> names;
  const std::string prefix = text::lowerASCII(typed);
  for (const auto& child : parent.commands()) {
    if (child->hidden) continue;
    const std::string name = child->name();
    // An empty typed word is a prefix of every name, so then every visible child is suggested.
    if (editDistance(typed, name) <= 2 || text::lowerASCII(name).starts_with(prefix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tovi::cli
