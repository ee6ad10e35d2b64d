// Where `update install` writes: the --dir folder's path as given, and the folder made for it.
#include "commands/update/update_install_paths.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "errors/errors.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace tovi::commands::update {
namespace {

namespace fs = std::filesystem;

// expandUser puts the given home in place of a leading "~" or "~/", makes the path absolute
// against the working directory, and cleans it. Cleaning folds ".", ".." and doubled slashes, and
// drops any trailing slash except on "/". For example, "~/a/../bin//x/." becomes
// "/home/u/a/../bin//x/." and then "/home/u/bin/x".
TEST(InstallPathsTest, ExpandsAndCleansTheFolder) {
  const std::string cwd = fs::current_path().string();
  // "~name" is not expanded: it is taken as a relative folder called "~name" under the working
  // directory, which is why that case is built from cwd.
  const std::pair<std::string, std::string> cases[] = {
      {"~", "/home/u"},
      {"~/", "/home/u"},
      {"~/bin/", "/home/u/bin"},
      {"~/a/../bin//x/.", "/home/u/bin/x"},
      {"/opt//tools/../bin/", "/opt/bin"},
      {"/", "/"},
      {"relative/./dir/", cwd + "/relative/dir"},
      {"~name/bin", cwd + "/~name/bin"},
  };
  for (const auto& [path, expanded] : cases) EXPECT_EQ(expandUser(path, "/home/u"), expanded) << path;
  // When the home value is empty and the path needs it, expandUser throws errors::Error, and the
  // message names both the path and $HOME.
  try {
    expandUser("~/bin", "");
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot resolve ~ in ~/bin: $HOME is not defined");
  }
}

TEST(InstallPathsTest, MakesTheFolderAndNamesThePartThatFailed) {
  const testing::TempDir dir;
  const std::string made = dir.path() + "/a/b";
  // installDest creates every missing folder (here both "a" and "b") and returns the folder joined
  // with the running executable's own file name. That name is resolved through /proc/self/exe, so
  // the expectation follows whatever binary runs the test.
  EXPECT_EQ(installDest(made, ""), made + "/" + fs::canonical("/proc/self/exe").filename().string());
  EXPECT_TRUE(fs::is_directory(made));
  // A regular file partway down the path makes creation fail. The error gives the --dir value as
  // written, then the deepest part that could not be made, here the file "plain", with "not a
  // directory".
  testing::writeFile(dir.path() + "/plain", "a file");
  const std::string below = dir.path() + "/plain/bin";
  try {
    installDest(below, "");
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot create --dir " + below + ": mkdir " + dir.path() + "/plain: not a directory");
  }
}

}  // namespace
}  // namespace tovi::commands::update
