/*
 * Finds the description key inside the first front-matter block of a SKILL.md text, a block that
 * opens and closes with a "---" line. Each line is trimmed of Unicode blanks before it is
 * compared. The value then loses blanks and double quotes at both ends and is shortened to the
 * fixed limits.
 */
#include "skill/description.h"

#include "text/utf8.h"

namespace tovi::skill {
namespace {

constexpr std::size_t kMaxDescription = 60;
constexpr std::size_t kCutDescription = 57;

// Strips every leading and trailing character of the set.
std::string_view trimAny(std::string_view s, std::string_view set) {
  const auto first = s.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(set) - first + 1);
}

}  // namespace

std::string extractDescription(std::string_view document) {
  constexpr std::string_view kPrefix = "description:";
  bool inFrontMatter = false;
  // start <= size lets a last line without a newline be read. After the last line, start passes
  // size by one and the loop ends.
  for (std::size_t start = 0; start <= document.size();) {
    auto end = document.find('\n', start);
    if (end == std::string_view::npos) end = document.size();
    const std::string_view line = text::trimSpace(document.substr(start, end - start));
    start = end + 1;
    if (line == "---") {
      // A second "---" closes the front matter, so a "description:" line in the body is never
      // taken; one before the first "---" is ignored too.
      if (inFrontMatter) return {};
      inFrontMatter = true;
    } else if (inFrontMatter && line.starts_with(kPrefix)) {
      std::string description(trimAny(line.substr(kPrefix.size()), " \""));
      // Example: a 70-byte value becomes its first 57 bytes plus "...", 60 bytes in all, while a
      // 60-byte value stays whole.
      if (description.size() > kMaxDescription) description = description.substr(0, kCutDescription) + "...";
      return description;
    }
  }
  return {};
}

}  // namespace tovi::skill
