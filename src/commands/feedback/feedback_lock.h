// One resend's hold on a feedback file while it is sent and rewritten, so that resends running
// at the same time never send one file twice.
#pragma once

#include <optional>
#include <string>

namespace tovi::commands {

class FeedbackFileLock {
 public:
  // The lock on the file the path names now, taken without waiting (flock on the file itself);
  // nullopt when another run holds it. Throws "open <path>: ..." or "flock <path>: ...".
  static std::optional<FeedbackFileLock> tryLock(const std::string& path);

  // Whether the path still names the locked file: an editor that saves by rename puts another
  // file there.
  bool isNamedBy(const std::string& path) const;

  FeedbackFileLock(FeedbackFileLock&& other) noexcept;
  FeedbackFileLock& operator=(FeedbackFileLock&& other) noexcept;
  FeedbackFileLock(const FeedbackFileLock&) = delete;
  FeedbackFileLock& operator=(const FeedbackFileLock&) = delete;
  // Closing the descriptor releases the lock.
  ~FeedbackFileLock();

 private:
  explicit FeedbackFileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tovi::commands
