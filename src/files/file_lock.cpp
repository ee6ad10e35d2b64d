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

FileLock FileLock::acquire(UniqueFd fd, const std::string& pathForErrors) {
  const bool enforced = *lockEnforced(fd.get(), LOCK_EX, pathForErrors);
  return FileLock(std::move(fd), enforced);
}

std::optional<FileLock> FileLock::tryAcquire(UniqueFd fd, const std::string& pathForErrors) {
  const auto enforced = lockEnforced(fd.get(), LOCK_EX | LOCK_NB, pathForErrors);
  if (!enforced) return std::nullopt;
  return FileLock(std::move(fd), *enforced);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    unlock();
    fd_ = std::move(other.fd_);
    enforced_ = other.enforced_;
  }
  return *this;
}

FileLock::~FileLock() { unlock(); }

// Before the close, as a copy of the descriptor that a starting child process holds for a
// moment would keep the lock.
void FileLock::unlock() {
  if (fd_ && enforced_) ::flock(fd_.get(), LOCK_UN);
}

}  // namespace tovi::files
