// Locks on open descriptors, and the one rule for file systems that keep none.
#include "files/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "errors/errors.h"
#include "files/scratch_folder.h"
#include "support/without_locks.h"

namespace tovi::files {
namespace {

// A descriptor of its own (a separate open file description), closed at the end.
struct OpenedFile {
  explicit OpenedFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenedFile() { ::close(fd); }
  int fd;
};

TEST(FileLockTest, ExcludesOthersUntilReleased) {
  const ScratchFolder dir;
  const std::string path = dir.at("config.yaml.lock");
  std::ofstream(path) << "";
  const OpenedFile first(path);
  const OpenedFile second(path);
  {
    const FileLock lock = FileLock::acquire(first.fd, path);
    EXPECT_TRUE(lock.enforced());
    EXPECT_FALSE(FileLock::tryAcquire(second.fd, path).has_value());
  }
  const auto lock = FileLock::tryAcquire(second.fd, path);
  ASSERT_TRUE(lock.has_value());
  EXPECT_TRUE(lock->enforced());
}

TEST(FileLockTest, OtherFailuresNameThePath) {
  try {
    FileLock::acquire(-1, "/some/folder");
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), "lock /some/folder: bad file descriptor");
  }
}

TEST(FileLockTest, WithoutLocksTheLockCountsAsTaken) {
  const ScratchFolder dir;
  const std::string path = dir.at("config.yaml.lock");
  std::ofstream(path) << "";
  const OpenedFile file(path);
  testing::withoutLocks([&] {
    const FileLock waited = FileLock::acquire(file.fd, path);
    EXPECT_FALSE(waited.enforced());
    const auto tried = FileLock::tryAcquire(file.fd, path);
    ASSERT_TRUE(tried.has_value());
    EXPECT_FALSE(tried->enforced());
  });
}

}  // namespace
}  // namespace tovi::files
