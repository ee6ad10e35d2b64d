// The install's download file: a marked temporary beside the program it will replace.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "commands/update/update_install_download.h"
#include "errors/errors.h"
#include "support/temp_dir.h"

namespace tovi::commands::update {
namespace {

namespace fs = std::filesystem;

// The download file is created in the target's folder under "." plus the base name, ".tovi-tmp-"
// and six lowercase letters or digits, with mode 0755.
TEST(DownloadFileTest, LiesBesideTheProgramUnderAMarkedNameAndGoes) {
  const testing::TempDir dir;
  std::string path;
  {
    // The umask is fixed at 022 only around the call, so the expected mode does not depend on the
    // environment, and it is restored at once.
    const mode_t umask = ::umask(022);
    const files::TempFile file = createDownloadFile(dir.path() + "/tovi-cli");
    ::umask(umask);
    path = file.path();
    EXPECT_TRUE(std::regex_match(path, std::regex(dir.path() + R"(/\.tovi-cli\.tovi-tmp-[a-z0-9]{6})"))) << path;
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0755));
  }
  // Once the TempFile leaves its scope the file is gone, and the folder is left empty.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A missing parent folder raises errors::Error. Its message names the full attempted path, with
// its random suffix matched by the pattern, and the system reason.
TEST(DownloadFileTest, ACreateFailureIsNamed) {
  const testing::TempDir dir;
  const std::string missing = dir.path() + "/missing";
  try {
    createDownloadFile(missing + "/tovi-cli");
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_TRUE(
        std::regex_match(e.what(), std::regex("cannot create temp file: open " + missing +
                                              R"(/\.tovi-cli\.tovi-tmp-[a-z0-9]{6}: no such file or directory)")))
        << e.what();
  }
}

}  // namespace
}  // namespace tovi::commands::update
