/*
 * Looks files up by binary search in a byte-sorted table of embedded files, and derives folders
 * from path prefixes: a folder exists exactly when some path starts with it plus "/". Failures set
 * errno and throw the files module's system error, so messages read like those of disk operations.
 */
#include "skill/file_tree.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "files/files.h"

namespace tovi::skill {
namespace {

[[noreturn]] void fail(std::string_view op, std::string_view path, int error) {
  // The reason reaches systemError only through errno, which is why it is set first.
  errno = error;
  throw files::systemError(op, path);
}

bool byPath(const EmbeddedFile& file, std::string_view path) { return file.path < path; }

}  // namespace

std::span<const EmbeddedFile> FileTree::below(std::string_view folder) const {
  const std::string prefix = std::string(folder) + "/";
  // Example: for folder "x" the prefix is "x/", and "x-y/f" sorts before it ('-' is 0x2D, '/'
  // 0x2F), so lower_bound lands past it on the first "x/..." path.
  const auto first = std::lower_bound(files_.begin(), files_.end(), std::string_view(prefix), byPath);
  auto last = first;
  while (last != files_.end() && last->path.starts_with(prefix)) ++last;
  return {first, last};
}

const EmbeddedFile* FileTree::find(std::string_view path) const {
  const auto it = std::lower_bound(files_.begin(), files_.end(), path, byPath);
  return it != files_.end() && it->path == path ? &*it : nullptr;
}

bool FileTree::isFolder(std::string_view path) const { return !below(path).empty(); }

std::vector<TreeEntry> FileTree::list(std::string_view folder) const {
  const auto files = below(folder);
  // A file at exactly that path gives ENOTDIR, anything else ENOENT. An empty folder cannot exist,
  // as folders come only from file paths.
  if (files.empty()) fail("open", folder, find(folder) ? ENOTDIR : ENOENT);
  // Path order is not name order ("x-y/f" sorts before "x/f", yet "x" comes before "x-y"), and a
  // folder stands for all of its files, so the names are collected and ordered here.
  std::map<std::string, bool> entries;
  for (const auto& file : files) {
    const std::string_view rest = file.path.substr(folder.size() + 1);
    const auto slash = rest.find('/');
    // The name runs up to the next slash, and a slash after it marks a folder; several files of
    // one subfolder fold into one map entry.
    entries[std::string(rest.substr(0, slash))] = slash != std::string_view::npos;
  }
  std::vector<TreeEntry> listing;
  for (auto& [name, isFolder] : entries) listing.push_back({name, isFolder});
  return listing;
}

std::string_view FileTree::read(std::string_view path) const {
  if (const auto* file = find(path)) return file->bytes;
  // A folder path gives EISDIR, any other unknown path ENOENT.
  fail("open", path, isFolder(path) ? EISDIR : ENOENT);
}

}  // namespace tovi::skill
