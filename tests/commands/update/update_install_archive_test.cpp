// The program read out of a release archive: which member it is, and that no other is written.
#include "commands/update/update_install_archive.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/release_files.h"
#include "support/temp_dir.h"

namespace tovi::commands::update {
namespace {

namespace fs = std::filesystem;

// A member whose base name is tovi-cli is chosen even when it comes after other files. When two
// such members exist, the first wins, which the "program" content tells apart from "another". When
// no member has that name, the only regular file is taken, since folders do not count. In each
// case the unpack folder ends up holding just that file, under its base name without the archive's
// folders.
TEST(ExtractTarGzTest, WritesOnlyTheProgram) {
  using Kind = testing::TarMember::Kind;
  struct Case {
    const char* name;
    std::vector<testing::TarMember> members;
    std::string written;  // the one file in the unpack folder
  };
  const std::vector<Case> cases = {
      {"named member after others",
       {{"pkg/", "", Kind::Folder}, {"pkg/README.md", "read me"}, {"pkg/tovi-cli", "program"}, {"pkg/LICENSE", "l"}},
       "tovi-cli"},
      {"first of two named members", {{"a/tovi-cli", "program"}, {"b/tovi-cli", "another"}}, "tovi-cli"},
      {"the only regular file",
       {{"dist/", "", Kind::Folder}, {"dist/tovi-cli-linux-amd64", "program"}},
       "tovi-cli-linux-amd64"},
  };
  for (const auto& c : cases) {
    const testing::TempDir dir;
    const std::string archivePath = dir.path() + "/archive.tar.gz";
    testing::writeFile(archivePath, testing::makeTarGz(c.members));
    // extractTarGz reads from a descriptor, so the test opens and closes it itself.
    const int fd = ::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The unpack folder is created inside the test's own directory.
    const files::TempFolder folder = files::TempFolder::inside(dir.path(), "tovi-cli-unpack");
    const std::string program = extractTarGz(fd, folder);
    ::close(fd);
    EXPECT_EQ(program, folder.path() + "/" + c.written) << c.name;
    EXPECT_EQ(testing::readFile(program), "program") << c.name;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{c.written}) << c.name;
  }
}

}  // namespace
}  // namespace tovi::commands::update
