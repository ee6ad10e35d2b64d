#include "commands/feedback/feedback_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "commands/feedback/feedback_file.h"
#include "files/local_file.h"
#include "files/same_file.h"
#include "files/system_error.h"
#include "files/unique_fd.h"

namespace tovi::commands::feedback {

FeedbackFileLock::FeedbackFileLock(files::FileLock lock, std::string path)
    : lock_(std::move(lock)), path_(std::move(path)) {}

// The rewrite renames a new file over the path, and the lock stays with the file it was taken
// on. A run that opened the old file before another run's rename and locks it after would hold
// a lock nobody contests, on a file no longer at the path. So a lock counts only while the path
// still leads to the locked file; otherwise the file now there is locked instead. Holding it,
// the caller reads the text: a file another run has just sent no longer holds the pending
// marker and is skipped.
std::optional<FeedbackFileLock> FeedbackFileLock::tryLock(const std::string& path) {
  for (;;) {
    // Opened as the reader opens it: a FIFO put in the file's place must not hang the run.
    files::UniqueFd fd = files::openLocalFile(path);
    if (!fd) throw files::systemError("open", path);
    std::optional<files::FileLock> lock = files::FileLock::tryAcquire(std::move(fd), path);
    if (!lock) return std::nullopt;
    FeedbackFileLock held(std::move(*lock), path);
    if (held.isNamedBy(path)) return held;
  }
}

bool FeedbackFileLock::isNamedBy(const std::string& path) const { return files::leadsToOpenFile(path, lock_.fd()); }

std::string FeedbackFileLock::text() const {
  // From the start at every read. A FIFO cannot seek: the reader refuses it.
  static_cast<void>(::lseek(lock_.fd(), 0, SEEK_SET));
  return files::readLocalFile(lock_.fd(), path_, kMaxFeedbackSize);
}

mode_t FeedbackFileLock::mode() const {
  struct stat info {};
  if (::fstat(lock_.fd(), &info) != 0) throw files::systemError("stat", path_);
  return info.st_mode & 07777;
}

}  // namespace tovi::commands::feedback
