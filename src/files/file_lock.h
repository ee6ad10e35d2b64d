// Advisory whole-file locks (flock) on open descriptors, with one rule for file systems that keep
// none.
#pragma once

#include <optional>
#include <string>

#include "files/unique_fd.h"

namespace tovi::files {

// A lock held on a descriptor that it owns: released, then closed, when it goes. On a file system
// without locks (ENOLCK, EOPNOTSUPP, ENOSYS) the lock counts as taken: the program cannot do
// better there, and refusing would make the feature unusable. enforced() tells that case apart
// for those that may only act on a lock that really excludes others (the sweep of abandoned
// temporaries). Any other failure throws "lock <path>: <reason>". Whenever no lock is returned,
// the descriptor is closed.
class FileLock {
 public:
  // Waits while another holds the lock.
  static FileLock acquire(UniqueFd fd, const std::string& pathForErrors);
  // nullopt while another holds the lock.
  static std::optional<FileLock> tryAcquire(UniqueFd fd, const std::string& pathForErrors);

  FileLock(FileLock&& other) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // The locked descriptor, to read, write or examine the file through.
  int fd() const { return fd_.get(); }
  // False on a file system without locks, where the lock excludes nobody.
  bool enforced() const { return enforced_; }

 private:
  FileLock(UniqueFd fd, bool enforced) : fd_(std::move(fd)), enforced_(enforced) {}
  void unlock();
  UniqueFd fd_;
  bool enforced_;
};

}  // namespace tovi::files
