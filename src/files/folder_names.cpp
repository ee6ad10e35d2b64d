/*
 * Lists a folder through an owned FolderStream, reporting a missing folder as nullopt and other
 * failures as SystemError.
 */
#include "files/folder_names.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "files/system_error.h"

namespace tovi::files {

std::optional<std::vector<std::string>> folderNames(const std::string& dir) {
  const FolderStream folder(::opendir(dir.c_str()));
  if (!folder) {
    if (errno == ENOENT) return std::nullopt;
    throw systemError("open", dir);
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure, so errno is cleared before each call to
  // tell the two apart.
  errno = 0;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  if (errno != 0) throw systemError("readdir", dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tovi::files
