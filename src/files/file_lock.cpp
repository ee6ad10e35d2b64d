#include "files/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <utility>

#include "files/system_error.h"

namespace tovi::files {
namespace {

// ENOTSUP is EOPNOTSUPP on Linux.
bool locksUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS; }

// Whether the lock taken excludes others; nullopt when another holds it and the call was not to wait.
std::optional<bool> lockEnforced(int fd, int operation, const std::string& pathForErrors) {
  while (::flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return std::nullopt;
    if (locksUnsupported(errno)) return false;
    throw systemError("lock", pathForErrors);
  }
  return true;
}

}  // namespace

FileLock FileLock::acquire(int fd, const std::string& pathForErrors) {
  return FileLock(fd, *lockEnforced(fd, LOCK_EX, pathForErrors));
}

std::optional<FileLock> FileLock::tryAcquire(int fd, const std::string& pathForErrors) {
  const auto enforced = lockEnforced(fd, LOCK_EX | LOCK_NB, pathForErrors);
  if (!enforced) return std::nullopt;
  return FileLock(fd, *enforced);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), enforced_(other.enforced_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0 && enforced_) ::flock(fd_, LOCK_UN);
    fd_ = std::exchange(other.fd_, -1);
    enforced_ = other.enforced_;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0 && enforced_) ::flock(fd_, LOCK_UN);
}

}  // namespace tovi::files
