#include "commands/feedback/feedback_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "commands/feedback/feedback_file.h"
#include "files/local_file.h"
#include "files/same_file.h"
#include "files/system_error.h"

namespace tovi::commands {

FeedbackFileLock::FeedbackFileLock(int fd, std::string path, files::FileLock lock)
    : fd_(fd), path_(std::move(path)), lock_(std::move(lock)) {}

// The rewrite renames a new file over the path, and the lock stays with the file it was taken
// on. A run that opened the old file before another run's rename and locks it after would hold
// a lock nobody contests, on a file no longer at the path. So a lock counts only while the path
// still leads to the locked file; otherwise the file now there is locked instead. Holding it,
// the caller reads the text: a file another run has just sent no longer holds the pending
// marker and is skipped.
std::optional<FeedbackFileLock> FeedbackFileLock::tryLock(const std::string& path) {
  for (;;) {
    // Opened as the reader opens it: a FIFO put in the file's place must not hang the run.
    const int fd = files::openLocalFile(path);
    if (fd < 0) throw files::systemError("open", path);
    std::optional<files::FileLock> lock;
    try {
      lock = files::FileLock::tryAcquire(fd, path);
    } catch (const std::exception&) {
      ::close(fd);
      throw;
    }
    if (!lock) {
      ::close(fd);
      return std::nullopt;
    }
    FeedbackFileLock held(fd, path, std::move(*lock));
    if (held.isNamedBy(path)) return held;
  }
}

bool FeedbackFileLock::isNamedBy(const std::string& path) const { return files::leadsToOpenFile(path, fd_); }

std::string FeedbackFileLock::text() const {
  // From the start at every read. A FIFO cannot seek: the reader refuses it.
  static_cast<void>(::lseek(fd_, 0, SEEK_SET));
  return files::readLocalFile(fd_, path_, kMaxFeedbackSize);
}

mode_t FeedbackFileLock::mode() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) throw files::systemError("stat", path_);
  return info.st_mode & 07777;
}

FeedbackFileLock::FeedbackFileLock(FeedbackFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), lock_(std::move(other.lock_)) {
  other.lock_.reset();
}

FeedbackFileLock& FeedbackFileLock::operator=(FeedbackFileLock&& other) noexcept {
  std::swap(fd_, other.fd_);
  std::swap(path_, other.path_);
  std::swap(lock_, other.lock_);
  return *this;
}

FeedbackFileLock::~FeedbackFileLock() {
  lock_.reset();
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tovi::commands
