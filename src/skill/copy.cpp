#include "skill/copy.h"

#include "files/files.h"
#include "files/temp_file.h"

namespace tovi::skill {
namespace {

// Writes the tree's file source to target with mode 0644, atomically replacing an existing file
// (a link there is replaced, not followed).
void copyEmbedFile(const FileTree& tree, const std::string& source, const std::string& target) {
  files::replaceFile(target, tree.read(source), 0644);
}

}  // namespace

void copyEmbedDir(const FileTree& tree, const std::string& source, const std::string& target) {
  const auto entries = tree.list(source);
  files::makeDirs(target, 0755);
  for (const auto& entry : entries) {
    const std::string from = source + "/" + entry.name;
    const std::string to = target + "/" + entry.name;
    if (entry.isFolder) {
      copyEmbedDir(tree, from, to);
    } else {
      copyEmbedFile(tree, from, to);
    }
  }
}

}  // namespace tovi::skill
