// One resend's hold on a feedback file while it is sent and rewritten, so that resends running
// at the same time never send one file twice. The file stays open under the lock, so that what
// is read and checked is the file that was locked, even once another file has taken its name.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "files/file_lock.h"

namespace tovi::commands {

class FeedbackFileLock {
 public:
  // The lock on the file the path leads to now (after links), taken without waiting; nullopt
  // when another run holds it. Throws "open <path>: ..." or "lock <path>: ...".
  static std::optional<FeedbackFileLock> tryLock(const std::string& path);

  // Whether the path (after links) still leads to the locked file: an editor that saves by
  // rename puts another file there.
  bool isNamedBy(const std::string& path) const;
  // The locked file's whole text as it stands now, read through the held descriptor; throws as
  // files::readLocalFile does (a FIFO put in the file's place is "not a regular file").
  std::string text() const;
  // The locked file's permission bits.
  mode_t mode() const;

  FeedbackFileLock(FeedbackFileLock&& other) noexcept;
  FeedbackFileLock& operator=(FeedbackFileLock&& other) noexcept;
  FeedbackFileLock(const FeedbackFileLock&) = delete;
  FeedbackFileLock& operator=(const FeedbackFileLock&) = delete;
  // Releases the lock, then closes the file.
  ~FeedbackFileLock();

 private:
  FeedbackFileLock(int fd, std::string path, files::FileLock lock);
  int fd_;
  std::string path_;  // for error texts
  std::optional<files::FileLock> lock_;
};

}  // namespace tovi::commands
