/*
 * POSIX wrappers for reading a file, writing a file and creating folders, each failure thrown as
 * an errors::Error whose text systemError builds from errno. readFile and writeFile loop over read
 * and write, retrying on EINTR and closing the descriptor on every path. Each error is built
 * before close runs, so errno still holds the failing call's reason. makeDirs creates parents
 * first by recursion, and folderOf gives the folder part of a path.
 */
#include "commands/zlt/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "errors/errors.h"

namespace tovi::zlt {
namespace {

// "<op> <path>: <reason>", the reason taken from errno.
errors::Error systemError(std::string_view op, std::string_view path) {
  std::string reason = std::strerror(errno);
  // Only the first letter is lowered: "No such file or directory" becomes "no such file or
  // directory".
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return errors::Error(fmt::format("{} {}: {}", op, path, reason));
}

bool isDirectory(const std::filesystem::path& dir) {
  std::error_code ignored;
  // Any error while checking is treated as "not a folder".
  return std::filesystem::is_directory(dir, ignored);
}

}  // namespace

std::string readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw systemError("open", path);
  std::string content;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read of 0 bytes means end of file.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Built before close, which could overwrite errno.
      const auto failure = systemError("read", path);
      ::close(fd);
      throw failure;
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

void makeDirs(const std::string& dir) {
  const std::filesystem::path target(dir);
  // An empty path or an existing folder needs nothing done.
  if (target.empty() || isDirectory(target)) return;
  const std::filesystem::path parent = target.parent_path();
  // The parent != target test stops the recursion at a root, whose parent is itself.
  if (!parent.empty() && parent != target) makeDirs(parent.string());
  if (::mkdir(target.c_str(), 0755) == 0) return;
  // EEXIST on something that is not a folder is reported as ENOTDIR; an existing folder, for
  // example one made concurrently, is accepted.
  if (errno == EEXIST && !isDirectory(target)) errno = ENOTDIR;
  if (errno != EEXIST) throw systemError("mkdir", dir);
}

void writeFile(const std::string& path, const std::string& content) {
  // O_TRUNC drops an existing file's old content before writing.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw systemError("open", path);
  for (std::size_t done = 0; done < content.size();) {
    // Partial writes advance done until the whole content is written.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto failure = systemError("write", path);
      ::close(fd);
      throw failure;
    }
    done += static_cast<std::size_t>(n);
  }
  // A failing close is also reported as an error.
  if (::close(fd) != 0) throw systemError("close", path);
}

std::string folderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  // For example "x.json" gives "." and "out/x.json" gives "out".
  return folder.empty() ? "." : folder;
}

}  // namespace tovi::zlt
