#include "files/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace tovi::files {
namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int kMaxLinkHops = 40;

bool isDirectory(const std::filesystem::path& dir) {
  std::error_code ignored;
  return std::filesystem::is_directory(dir, ignored);
}

// Writes all of content to fd; false with errno set on failure.
bool writeAll(int fd, std::string_view content) {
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

// Closes the descriptor when it goes.
struct ClosedAtEnd {
  int fd;
  ~ClosedAtEnd() { ::close(fd); }
};

// Appends the rest of the file to content while content stays within limit bytes; false when the
// file holds more.
bool readToEnd(int fd, const std::string& path, std::string& content, std::size_t limit) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("read", path);
    }
    if (static_cast<std::size_t>(n) > limit - content.size()) return false;
    content.append(buf, static_cast<std::size_t>(n));
  }
}

// What mkstemp puts in place of "XXXXXX".
constexpr std::size_t kTempRandomLength = 6;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Takes the temporary's lock, waiting out a cleaner that holds it for a moment. False when the
// cleaner took the file away before the lock was ours. A file system without locks gives
// cleaners none either, so the temporary is safe from them there too.
bool lockTemp(int fd, const std::string& temp) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc != 0 || namesOpenFile(temp, fd);
}

// A new temporary made from the pattern ("...XXXXXX"), open and locked; `temp` gets its name.
// Each retry needs a cleaner to have removed the new file between its creation and its lock,
// and each run cleans a folder once.
int createLockedTemp(const std::string& pattern, std::string& temp) {
  for (;;) {
    temp = pattern;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw systemError("open", temp);
    if (lockTemp(fd, temp)) return fd;
    ::close(fd);
  }
}

// The name of the file that a temporary of replaceFile's stands for; empty when the name is not one.
std::string_view replacedName(std::string_view temp) {
  constexpr std::size_t kSuffix = 1 + kTempRandomLength;  // "." and the random part
  if (temp.size() < 1 + 1 + kSuffix || temp.front() != '.' || temp[temp.size() - kSuffix] != '.') return {};
  const std::string_view random = temp.substr(temp.size() - kTempRandomLength);
  if (!std::all_of(random.begin(), random.end(), [](unsigned char c) { return std::isalnum(c); })) return {};
  return temp.substr(1, temp.size() - 1 - kSuffix);
}

// Removes the temporary unless a write holds its lock; what is not a regular file stays.
void removeIfAbandoned(const std::string& temp) {
  // O_NONBLOCK: a FIFO under the name must not hang the run.
  const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat held {};
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      namesOpenFile(temp, fd)) {
    ::unlink(temp.c_str());
  }
  ::close(fd);
}

}  // namespace

errors::Error systemError(std::string_view op, std::string_view path) {
  std::string reason = std::strerror(errno);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return errors::Error(fmt::format("{} {}: {}", op, path, reason));
}

bool namesOpenFile(const std::string& path, int fd) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(held, named);
}

std::optional<std::string> readFileIfExists(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw systemError("open", path);
  }
  const ClosedAtEnd closed{fd};
  std::string content;
  readToEnd(fd, path, content, content.max_size());
  return content;
}

RegularFileRead readRegularFile(const std::string& path, std::size_t maxSize) {
  using Outcome = RegularFileRead::Outcome;
  // O_NONBLOCK: opening a FIFO would wait for a writer; reads of a regular file never block anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    throw systemError("open", path);
  }
  const ClosedAtEnd closed{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw systemError("stat", path);
  if (!S_ISREG(info.st_mode)) return {Outcome::notRegular, {}};
  if (static_cast<std::uintmax_t>(info.st_size) > maxSize) return {Outcome::tooLarge, {}};
  RegularFileRead result{Outcome::read, {}};
  result.content.reserve(static_cast<std::size_t>(info.st_size));
  // The file may grow while it is read.
  if (!readToEnd(fd, path, result.content, maxSize)) return {Outcome::tooLarge, {}};
  return result;
}

std::string readFile(const std::string& path) {
  auto content = readFileIfExists(path);
  if (!content) {
    errno = ENOENT;
    throw systemError("open", path);
  }
  return std::move(*content);
}

void makeDirs(const std::string& dir, mode_t mode) {
  const std::filesystem::path target(dir);
  if (target.empty() || isDirectory(target)) return;
  const std::filesystem::path parent = target.parent_path();
  if (!parent.empty() && parent != target) makeDirs(parent.string(), mode);
  if (::mkdir(target.c_str(), mode) == 0) return;
  if (errno == EEXIST && !isDirectory(target)) errno = ENOTDIR;
  if (errno != EEXIST) throw systemError("mkdir", dir);
}

void writeFile(const std::string& path, std::string_view content, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw systemError("open", path);
  if (!writeAll(fd, content)) {
    const auto failure = systemError("write", path);
    ::close(fd);
    throw failure;
  }
  if (::close(fd) != 0) throw systemError("close", path);
}

void replaceFile(const std::string& path, std::string_view content, mode_t mode) {
  const std::filesystem::path target(path);
  // Built by appending: GCC 12 misreads "." + name as an overlapping copy (-Wrestrict).
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string temp;
  const int fd = createLockedTemp((target.parent_path() / hidden).string(), temp);
  auto fail = [&](std::string_view op, const std::string& name) {
    const auto failure = systemError(op, name);
    ::unlink(temp.c_str());
    ::close(fd);
    throw failure;
  };
  if (!writeAll(fd, content)) fail("write", temp);
  if (::fchmod(fd, mode) != 0) fail("chmod", temp);
  if (::fsync(fd) != 0) fail("sync", temp);
  // Renamed while still locked, so that no cleaner can take the temporary away before.
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("rename", path);
  // The content is durable already; closing cannot lose it.
  ::close(fd);
}

void removeAbandonedTemps(const std::string& folder, const std::function<bool(std::string_view name)>& isTarget) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string_view target = replacedName(name);
    if (!target.empty() && isTarget(target)) removeIfAbandoned(it->path().string());
  }
}

void syncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw systemError("open", dir);
  if (::fsync(fd) != 0) {
    const auto failure = systemError("sync", dir);
    ::close(fd);
    throw failure;
  }
  ::close(fd);
}

std::string followLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    // Whatever cannot be examined is written as it stands; the write reports the failure.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
    if (n < 0) throw systemError("readlink", current);
    const std::filesystem::path next(std::string(target, static_cast<std::size_t>(n)));
    current = next.is_absolute() ? next.string() : (std::filesystem::path(current).parent_path() / next).string();
  }
  errno = ELOOP;
  throw systemError("readlink", path);
}

std::string folderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace tovi::files
