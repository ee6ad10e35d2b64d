#include "files/normal_path.h"

#include <algorithm>
#include <vector>

namespace tovi::files {

std::string normalPath(std::string_view path) {
  // As the standard library does, a root alone keeps the separators it was written with.
  if (path.find_first_not_of('/') == std::string_view::npos) return std::string(path);
  const bool absolute = path.front() == '/';
  std::vector<std::string_view> names;
  // Set after an empty name, a "." or a dropped "name/..": each leaves the separator before it.
  bool endsWithSeparator = false;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == ".") {
      endsWithSeparator = true;
    } else if (name == ".." && !names.empty() && names.back() != "..") {
      names.pop_back();
      endsWithSeparator = true;
    } else if (name != ".." || !absolute || !names.empty()) {
      names.push_back(name);
      endsWithSeparator = false;
    }
    if (end == path.size()) break;
    start = end + 1;
  }
  if (names.empty()) return absolute ? "/" : ".";
  std::string normal = absolute ? "/" : "";
  for (const std::string_view name : names) {
    normal += name;
    normal += '/';
  }
  if (!endsWithSeparator || names.back() == "..") normal.pop_back();
  return normal;
}

std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace tovi::files
