// One resend's hold on a feedback file while it is sent and rewritten, so that resends running
// at the same time never send one file twice. The file stays open under the lock, so that what
// is read and checked is the file that was locked, even once another file has taken its name.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "files/file_lock.h"

namespace tovi::commands::feedback {

// Releases the lock, then closes the file, when it goes.
class FeedbackFileLock {
 public:
  // The lock on the file the path leads to now (after links), taken without waiting; nullopt
  // when another run holds it. Throws "open <path>: ..." or "lock <path>: ...".
  static std::optional<FeedbackFileLock> tryLock(const std::string& path);

  // The locked file's whole text as it stands now, read through the held descriptor; throws as
  // files::readLocalFile does (a FIFO put in the file's place is "not a regular file").
  std::string text() const;
  // The locked file's permission bits.
  mode_t mode() const;

 private:
  FeedbackFileLock(files::FileLock lock, std::string path);
  // Whether the path (after links) still leads to the locked file: an editor that saves by
  // rename puts another file there.
  bool isNamedBy(const std::string& path) const;

  files::FileLock lock_;
  std::string path_;  // for error texts
};

}  // namespace tovi::commands::feedback
