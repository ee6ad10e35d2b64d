#include "commands/feedback/feedback_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/files.h"

namespace tovi::commands {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

// The rewrite renames a new file over the path, and the lock stays with the file it was taken
// on. A run that opened the old file before another run's rename and locks it after would hold
// a lock nobody contests, on a file no longer at the path. So a lock counts only while the path
// still names the locked file; otherwise the file now there is locked instead. Holding it, the
// caller reads the text through the path: a file another run has just sent no longer holds the
// pending marker and is skipped.
std::optional<FeedbackFileLock> FeedbackFileLock::tryLock(const std::string& path) {
  for (;;) {
    // O_NONBLOCK: a FIFO put in the file's place must not hang the run.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw files::systemError("open", path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int reason = errno;
      ::close(fd);
      if (reason == EWOULDBLOCK) return std::nullopt;
      if (reason == EINTR) continue;
      errno = reason;
      throw files::systemError("flock", path);
    }
    FeedbackFileLock lock(fd);
    if (lock.isNamedBy(path)) return lock;
  }
}

bool FeedbackFileLock::isNamedBy(const std::string& path) const {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(held, named);
}

FeedbackFileLock::FeedbackFileLock(FeedbackFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FeedbackFileLock& FeedbackFileLock::operator=(FeedbackFileLock&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

FeedbackFileLock::~FeedbackFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tovi::commands
