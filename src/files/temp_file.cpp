#include "files/temp_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "files/same_file.h"
#include "files/system_error.h"

namespace tovi::files {
namespace {

// Sits between the target's name and the random part of every temporary's name.
constexpr std::string_view kMarker = ".tovi-tmp-";
constexpr std::string_view kRandomAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;
// Each retry needs a taken name or a sweep that removed the new entry before it was locked.
constexpr int kCreateAttempts = 100;

std::string randomPart() {
  // Should the kernel give no randomness, the exclusive creation still refuses a taken name.
  std::array<unsigned char, kRandomLength> bytes{};
  static_cast<void>(::getrandom(bytes.data(), bytes.size(), 0));
  std::string part;
  for (const unsigned char b : bytes) part += kRandomAlphabet[b % kRandomAlphabet.size()];
  return part;
}

// "<folder>/.<name>.tovi-tmp-" for the target "<folder>/<name>".
std::string namePrefix(std::string_view target) {
  const std::size_t slash = target.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string prefix(target.substr(0, nameStart));
  prefix += '.';
  prefix += target.substr(nameStart);
  prefix += kMarker;
  return prefix;
}

bool isMarked(std::string_view name) {
  constexpr std::size_t kTail = kMarker.size() + kRandomLength;
  if (name.size() < 2 + kTail || name.front() != '.' || name.substr(name.size() - kTail, kMarker.size()) != kMarker) {
    return false;
  }
  const std::string_view random = name.substr(name.size() - kRandomLength);
  return std::all_of(random.begin(), random.end(),
                     [](char c) { return kRandomAlphabet.find(c) != std::string_view::npos; });
}

// The entry that a new temporary is, open and locked; nullopt when a sweep took it away before
// the lock was ours.
std::optional<FileLock> lockFresh(int fd, const std::string& path) {
  std::optional<FileLock> lock = FileLock::acquire(fd, path);
  if (namesOpenFile(path, fd)) return lock;
  return std::nullopt;
}

// Removes the marked entry unless a running write holds it or it is no file of ours.
void removeIfAbandoned(const std::string& path) {
  // O_NONBLOCK: a FIFO under the name must not hang the run; O_NOFOLLOW: a link stays.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
    try {
      const auto lock = FileLock::tryAcquire(fd, path);
      // Without locks that exclude others, a running write's temporary cannot be told apart.
      if (lock && lock->enforced() && namesOpenFile(path, fd)) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);  // never follows a link inside
      }
    } catch (const std::exception&) {
      // A temporary that cannot be examined stays.
    }
  }
  ::close(fd);
}

}  // namespace

TempFile::TempFile(int fd, std::string path, std::string target, FileLock lock)
    : fd_(fd), path_(std::move(path)), target_(std::move(target)), lock_(std::move(lock)) {}

TempFile TempFile::beside(const std::string& target, mode_t mode) {
  const std::string prefix = namePrefix(target);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = prefix + randomPart();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw systemError("open", path);
    }
    std::optional<FileLock> lock;
    try {
      lock = lockFresh(fd, path);
    } catch (const std::exception&) {
      ::unlink(path.c_str());
      ::close(fd);
      throw;
    }
    if (lock) return TempFile(fd, std::move(path), target, std::move(*lock));
    ::close(fd);
  }
  throw SystemError(EEXIST, "open", prefix + "*");
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      lock_(std::move(other.lock_)) {
  other.path_.clear();
  other.lock_.reset();
}

TempFile::~TempFile() {
  if (fd_ < 0) return;
  // Removed while still locked, so that no sweep meets it half gone.
  if (!path_.empty()) ::unlink(path_.c_str());
  lock_.reset();
  ::close(fd_);
}

void TempFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("write", path_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TempFile::commit() {
  if (::fsync(fd_) != 0) throw systemError("sync", path_);
  // Renamed while still locked, so that no sweep can take the temporary away before.
  if (::rename(path_.c_str(), target_.c_str()) != 0) throw systemError("rename", target_);
  path_.clear();
  lock_.reset();
  ::close(std::exchange(fd_, -1));
  // The new name's durability: the content is in place already, and some file systems cannot
  // sync a folder, so a failure here loses nothing the caller could act on.
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    static_cast<void>(::fsync(dirFd));
    ::close(dirFd);
  }
}

void replaceFile(const std::string& path, std::string_view content, mode_t mode) {
  TempFile temp = TempFile::beside(path, mode);
  temp.write(content);
  // Exactly the mode, whatever the umask.
  if (::fchmod(temp.fd(), mode) != 0) throw systemError("chmod", temp.path());
  temp.commit();
}

TempFolder::TempFolder(int fd, std::string path, FileLock lock)
    : fd_(fd), path_(std::move(path)), lock_(std::move(lock)) {}

TempFolder TempFolder::inside(const std::string& parent, std::string_view name) {
  std::string inParent = parent;
  inParent += '/';
  inParent += name;
  const std::string prefix = namePrefix(inParent);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = prefix + randomPart();
    if (::mkdir(path.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      throw SystemError(errno, "mkdir", prefix + "*");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // a sweep took it before it was locked
      const SystemError failure = systemError("open", path);
      ::rmdir(path.c_str());
      throw failure;
    }
    std::optional<FileLock> lock;
    try {
      lock = lockFresh(fd, path);
    } catch (const std::exception&) {
      ::rmdir(path.c_str());
      ::close(fd);
      throw;
    }
    if (lock) return TempFolder(fd, std::move(path), std::move(*lock));
    ::close(fd);
  }
  throw SystemError(EEXIST, "mkdir", prefix + "*");
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), lock_(std::move(other.lock_)) {
  other.path_.clear();
  other.lock_.reset();
}

TempFolder::~TempFolder() {
  if (fd_ < 0) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  lock_.reset();
  ::close(fd_);
}

void sweepAbandonedTemps(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (isMarked(it->path().filename().string())) removeIfAbandoned(it->path().string());
  }
}

}  // namespace tovi::files
