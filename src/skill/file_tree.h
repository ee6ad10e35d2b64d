// A read-only file tree held in the program: the built-in skill documents.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::skill {

// One file of the tree: its path below the tree's top ("data/tovi-cli/SKILL.md") and its bytes.
struct EmbeddedFile {
  std::string_view path;
  std::string_view bytes;
};

// One entry of a folder listing.
struct TreeEntry {
  std::string name;
  bool isFolder = false;
};

// Folders are implied by the files' paths; paths use "/" and name no "." or ".." segment.
// Failures throw "<op> <path>: <reason>" like the files module.
class FileTree {
 public:
  // files must be sorted by path in byte order.
  constexpr explicit FileTree(std::span<const EmbeddedFile> files) : files_(files) {}

  // The folder's entries in name order; throws when the path is no folder of the tree.
  std::vector<TreeEntry> list(std::string_view folder) const;
  // The file's bytes; throws when the path is no file of the tree.
  std::string_view read(std::string_view path) const;
  bool isFolder(std::string_view path) const;

 private:
  // The files below the folder: a run of the sorted table, as its paths share the prefix.
  std::span<const EmbeddedFile> below(std::string_view folder) const;
  const EmbeddedFile* find(std::string_view path) const;

  std::span<const EmbeddedFile> files_;
};

// The built-in skills, rooted at "data" (defined in the source generated at build time).
const FileTree& embeddedSkills();

}  // namespace tovi::skill
