// Locks on the descriptors they own, and the one rule for file systems that keep none.
#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "errors/errors.h"
#include "files/scratch_folder.h"
#include "support/without_locks.h"

namespace tovi::files {
namespace {

// A descriptor of its own (a separate open file description).
UniqueFd opened(const std::string& path) { return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

// Whether the descriptor is still open in this process.
bool isOpen(int fd) {
  // fstat succeeds on any open descriptor, so success means the number still refers to an open
  // file in this process.
  struct stat info {};
  return ::fstat(fd, &info) == 0;
}

TEST(FileLockTest, ExcludesOthersUntilReleased) {
  const ScratchFolder dir;
  const std::string path = dir.at("config.yaml.lock");
  std::ofstream(path) << "";
  int lockedFd = -1;
  {
    const FileLock lock = FileLock::acquire(opened(path), path);
    lockedFd = lock.fd();
    EXPECT_TRUE(lock.enforced());
    // opened gives a separate open file description, so this second lock is refused even within
    // the same process; tryAcquire reports that with an empty optional instead of waiting.
    EXPECT_FALSE(FileLock::tryAcquire(opened(path), path).has_value());
  }
  // Checked before any new open, since a later open could reuse the same number and make the check
  // pass falsely.
  EXPECT_FALSE(isOpen(lockedFd)) << "the lock closes the descriptor it owns";
  const auto lock = FileLock::tryAcquire(opened(path), path);
  ASSERT_TRUE(lock.has_value());
  EXPECT_TRUE(lock->enforced());
}

TEST(FileLockTest, ADescriptorNotLockedIsClosed) {
  const ScratchFolder dir;
  const std::string path = dir.at("config.yaml.lock");
  std::ofstream(path) << "";
  const FileLock held = FileLock::acquire(opened(path), path);
  UniqueFd other = opened(path);
  const int otherFd = other.get();
  // The descriptor is moved into tryAcquire; when the lock is refused it is closed, not handed
  // back to the caller.
  EXPECT_FALSE(FileLock::tryAcquire(std::move(other), path).has_value());
  EXPECT_FALSE(isOpen(otherFd));
}

TEST(FileLockTest, OtherFailuresNameThePath) {
  try {
    // An empty UniqueFd makes the lock call fail with a bad descriptor; the message carries "lock"
    // and the path given, since there is no file behind the descriptor to name.
    FileLock::acquire(UniqueFd(), "/some/folder");
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), "lock /some/folder: bad file descriptor");
  }
}

TEST(FileLockTest, WithoutLocksTheLockCountsAsTaken) {
  const ScratchFolder dir;
  const std::string path = dir.at("config.yaml.lock");
  std::ofstream(path) << "";
  // Under withoutLocks, as on a file system that keeps no locks, both calls succeed with
  // enforced() false instead of failing, so the caller can tell that nothing excludes other
  // processes.
  testing::withoutLocks([&] {
    const FileLock waited = FileLock::acquire(opened(path), path);
    EXPECT_FALSE(waited.enforced());
    const auto tried = FileLock::tryAcquire(opened(path), path);
    ASSERT_TRUE(tried.has_value());
    EXPECT_FALSE(tried->enforced());
  });
}

}  // namespace
}  // namespace tovi::files
