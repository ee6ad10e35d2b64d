// Copying parts of a built-in file tree to disk.
#pragma once

#include <string>

#include "skill/file_tree.h"

namespace tovi::skill {

// Copies the tree's folder source to the folder target, recursively and in name order, creating
// folders with mode 0755 and files with 0644. It stops at the first failure, leaving what was
// copied; files in target that the tree does not hold stay.
void copyEmbedDir(const FileTree& tree, const std::string& source, const std::string& target);

}  // namespace tovi::skill
