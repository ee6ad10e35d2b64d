// The per-file lock of resend: another run's hold is seen at once, and a file renamed over the
// locked one is a new file to lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/feedback/feedback_lock.h"
#include "support/temp_dir.h"

namespace tovi::commands {
namespace {

namespace fs = std::filesystem;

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

TEST_F(FeedbackFileLockTest, AMissingFileIsAnError) {
  fs::remove(path());
  EXPECT_THROW(FeedbackFileLock::tryLock(path()), std::exception);
}

}  // namespace
}  // namespace tovi::commands
