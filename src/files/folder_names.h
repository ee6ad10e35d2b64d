// Listing a folder: the one owner of folder streams, closed on every path.
#pragma once

#include <dirent.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovi::files {

struct FolderClose {
  void operator()(DIR* folder) const { ::closedir(folder); }
};
// An open folder stream (opendir), closed when it goes.
using FolderStream = std::unique_ptr<DIR, FolderClose>;

// The names of the entries directly in the folder, "." and ".." left out, in byte order; nullopt
// when the folder does not exist. Throws SystemError "open <dir>: <reason>" or
// "readdir <dir>: <reason>".
std::optional<std::vector<std::string>> folderNames(const std::string& dir);

}  // namespace tovi::files
