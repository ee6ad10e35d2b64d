// Advisory whole-file locks (flock) on open descriptors, with one rule for file systems that keep
// none.
#pragma once

#include <optional>
#include <string>

namespace tovi::files {

// A lock held on an open descriptor. On a file system without locks (ENOLCK, EOPNOTSUPP, ENOSYS)
// the lock counts as taken: the program cannot do better there, and refusing would make the
// feature unusable. enforced() tells that case apart for those that may only act on a lock that
// really excludes others (the sweep of abandoned temporaries). Any other failure throws
// "lock <path>: <reason>".
class FileLock {
 public:
  // Waits while another holds the lock.
  static FileLock acquire(int fd, const std::string& pathForErrors);
  // nullopt while another holds the lock.
  static std::optional<FileLock> tryAcquire(int fd, const std::string& pathForErrors);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Releases the lock; the descriptor stays open.
  ~FileLock();

  // False on a file system without locks, where the lock excludes nobody.
  bool enforced() const { return enforced_; }

 private:
  FileLock(int fd, bool enforced) : fd_(fd), enforced_(enforced) {}
  int fd_;
  bool enforced_;
};

}  // namespace tovi::files
