// The install's own download file: a fresh private name, and whether its name still holds it.
#include "commands/update/update_install_temp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace tovi::commands {
namespace {

namespace fs = std::filesystem;

TEST(DownloadFileTest, FreshNameRemovedAtTheEnd) {
  const testing::TempDir dir;
  std::string path;
  {
    const DownloadFile first(dir.path());
    const DownloadFile second(dir.path());
    path = first.path();
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(fs::path(path).filename().string().rfind(".tovi-cli-download-", 0), 0u) << path;
    EXPECT_TRUE(fs::exists(path));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(DownloadFileTest, KnowsWhenItsNameNoLongerHoldsIt) {
  const testing::TempDir dir;
  const DownloadFile file(dir.path());
  EXPECT_TRUE(file.stillAtPath());
  // Another file put in its place, as a second install writing the same name once did.
  testing::writeFile(dir.path() + "/other", "half a program");
  fs::rename(dir.path() + "/other", file.path());
  EXPECT_FALSE(file.stillAtPath());
}

}  // namespace
}  // namespace tovi::commands
