/*
 * Holds helpers for folders and paths: recursive folder creation, complete writes, folder fsync,
 * and resolving symbolic link chains.
 */
#include "files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "files/unique_fd.h"

namespace tovi::files {
namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int kMaxLinkHops = 40;

// Any error while examining the path, such as a missing entry, counts as not a directory.
bool isDirectory(const std::filesystem::path& dir) {
  std::error_code ignored;
  return std::filesystem::is_directory(dir, ignored);
}

}  // namespace

void makeDirs(const std::string& dir, mode_t mode) {
  const std::filesystem::path target(dir);
  if (target.empty() || isDirectory(target)) return;
  const std::filesystem::path parent = target.parent_path();
  // At the root parent_path returns the path itself, for example "/" for "/", which stops the
  // recursion.
  if (!parent.empty() && parent != target) makeDirs(parent.string(), mode);
  if (::mkdir(target.c_str(), mode) == 0) return;
  // Another process creating the folder meanwhile is fine, but a file under that name is reported
  // as "not a directory".
  if (errno == EEXIST && !isDirectory(target)) errno = ENOTDIR;
  if (errno != EEXIST) throw systemError("mkdir", dir);
}

bool writeAll(int fd, std::string_view content) {
  // write may accept fewer bytes than asked, so the loop resumes from done until every byte is
  // written.
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void syncFolder(const std::string& dir) {
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) throw systemError("open", dir);
  if (::fsync(fd.get()) != 0) throw systemError("sync", dir);
}

std::string followLinks(const std::string& path) {
  std::string current = path;
  // Each pass follows one link, so a chain longer than 40 hops, or a cycle, ends in the ELOOP
  // throw.
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    // Whatever cannot be examined is written as it stands; the write reports the failure.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
    if (n < 0) throw systemError("readlink", current);
    const std::filesystem::path next(std::string(target, static_cast<std::size_t>(n)));
    // A relative target is read from the link's folder, so "/a/b" pointing to "c" gives "/a/c".
    current = next.is_absolute() ? next.string() : (std::filesystem::path(current).parent_path() / next).string();
  }
  errno = ELOOP;
  throw systemError("readlink", path);
}

std::string folderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string_view nameOf(std::string_view path) {
  // npos + 1 is 0: the whole text.
  return path.substr(path.rfind('/') + 1);
}

}  // namespace tovi::files
