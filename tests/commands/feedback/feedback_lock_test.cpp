// The per-file lock of resend: another run's hold is seen at once, a file renamed over the
// locked one is a new file to lock, what is read is the locked file, and a file system without
// locks does not stop a resend.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/feedback/feedback_lock.h"
#include "support/temp_dir.h"
#include "support/without_locks.h"

namespace tovi::commands::feedback {
namespace {

namespace fs = std::filesystem;
using testing::withoutLocks;

class FeedbackFileLockTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(path()) << "remote: pending\n"; }
  std::string path() const { return dir_.path() + "/a.md"; }

 private:
  testing::TempDir dir_;
};

TEST_F(FeedbackFileLockTest, AHeldFileIsBusyUntilReleased) {
  {
    const auto held = FeedbackFileLock::tryLock(path());
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(FeedbackFileLock::tryLock(path()).has_value());
  }
  EXPECT_TRUE(FeedbackFileLock::tryLock(path()).has_value());
}

TEST_F(FeedbackFileLockTest, AFileRenamedOverTheLockedOneIsLockedAnew) {
  const auto held = FeedbackFileLock::tryLock(path());
  ASSERT_TRUE(held.has_value());
  std::ofstream(path() + ".new") << "remote: submitted\n";
  fs::rename(path() + ".new", path());
  const auto next = FeedbackFileLock::tryLock(path());
  EXPECT_TRUE(next.has_value());
  EXPECT_FALSE(FeedbackFileLock::tryLock(path()).has_value());
}

TEST_F(FeedbackFileLockTest, ReadsTheLockedFileEvenOnceAnotherTookItsName) {
  const auto held = FeedbackFileLock::tryLock(path());
  ASSERT_TRUE(held.has_value());
  std::ofstream(path(), std::ios::app) << "more\n";
  EXPECT_EQ(held->text(), "remote: pending\nmore\n");
  EXPECT_EQ(held->text(), "remote: pending\nmore\n");  // each read from the start
  std::ofstream(path() + ".new") << "saved by rename\n";
  fs::rename(path() + ".new", path());
  EXPECT_TRUE(FeedbackFileLock::tryLock(path()).has_value());  // the path leads to another file now
  EXPECT_EQ(held->text(), "remote: pending\nmore\n");
}

TEST_F(FeedbackFileLockTest, AFifoIsLockedAtOnceAndCannotBeRead) {
  fs::remove(path());
  ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
  const auto held = FeedbackFileLock::tryLock(path());
  ASSERT_TRUE(held.has_value());
  try {
    held->text();
    ADD_FAILURE() << "a FIFO was read";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "not a regular file");
  }
}

TEST_F(FeedbackFileLockTest, WithoutLocksTheFileCountsAsLocked) {
  withoutLocks([&] {
    const auto held = FeedbackFileLock::tryLock(path());
    EXPECT_TRUE(held.has_value());
    EXPECT_EQ(held->text(), "remote: pending\n");
  });
}

TEST_F(FeedbackFileLockTest, AMissingFileIsAnError) {
  fs::remove(path());
  EXPECT_THROW(FeedbackFileLock::tryLock(path()), std::exception);
}

}  // namespace
}  // namespace tovi::commands::feedback
