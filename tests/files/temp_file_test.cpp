// Temporaries: their names, their place, their mode, and the sweep of their own name that a
// write does first.
#include "files/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "files/scratch_folder.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

// A temporary sits in its target's folder under a hidden name: a dot, the target's name,
// ".tovi-tmp-" and six lowercase letters or digits; one dropped without a commit is removed and
// leaves the folder empty.
TEST(TempFileTest, LivesBesideItsTargetUnderAMarkedName) {
  const ScratchFolder dir;
  std::string path;
  {
    TempFile temp = TempFile::beside(dir.at("config.yaml"), 0600);
    path = temp.path();
    EXPECT_TRUE(std::regex_match(path, std::regex(dir.at(R"(\.config\.yaml\.tovi-tmp-[a-z0-9]{6})")))) << path;
    EXPECT_TRUE(fs::is_regular_file(path));
  }
  EXPECT_FALSE(fs::exists(path)) << "an uncommitted temporary goes";
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The old content is longer than "{}", so a tail left over from it would show.
TEST(TempFileTest, ReplacesWithExactlyTheMode) {
  const ScratchFolder dir;
  std::ofstream(dir.at("a.json")) << "old content, longer";
  ::chmod(dir.at("a.json").c_str(), 0644);
  // A umask of 0077 would strip group read from 0640 if the mode came from the open alone, so the
  // expected 0640 shows the mode is set exactly; umask returns the previous mask, restored right
  // after for the tests that follow.
  const mode_t umask = ::umask(0077);
  replaceFile(dir.at("a.json"), "{}", 0640);
  ::umask(umask);
  std::ifstream in(dir.at("a.json"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}");
  EXPECT_EQ(fs::status(dir.at("a.json")).permissions(), fs::perms(0640));
  // A single entry shows no temporary stayed beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A folder with content at the target makes the final rename fail; the error names "rename" and
// the target, and the one entry left is the folder "target" itself, so the temporary was removed.
TEST(TempFileTest, AFailedRenameLeavesNoTemporary) {
  const ScratchFolder dir;
  fs::create_directories(dir.at("target/inside"));
  try {
    replaceFile(dir.at("target"), "x", 0600);
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), "rename " + dir.at("target") + ": is a directory");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(TempFolderTest, IsPrivateMarkedAndGoesWithItsContent) {
  const ScratchFolder dir;
  std::string path;
  {
    // A folder temporary takes the given name with the same marking and mode 0700, and goes
    // together with the files written into it.
    const TempFolder folder = TempFolder::inside(dir.path(), "tovi-cli-unpack");
    path = folder.path();
    EXPECT_TRUE(std::regex_match(path, std::regex(dir.at(R"(\.tovi-cli-unpack\.tovi-tmp-[a-z0-9]{6})")))) << path;
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0700));
    fs::create_directories(path + "/bin");
    std::ofstream(path + "/bin/tovi-cli") << "program";
  }
  EXPECT_FALSE(fs::exists(path));
}

// A write of a name first removes what killed writes of that name left, and nothing else.
TEST(TempFileTest, AWriteRemovesItsNamesAbandonedTemporaries) {
  const ScratchFolder dir;
  // An open TempFile stands for a write still running; its file matches the sweep's pattern but
  // must survive.
  const TempFile held = TempFile::beside(dir.at("a.json"), 0644);
  // What a killed write leaves: a marked file that nobody holds.
  const std::string abandoned = dir.at(".a.json.tovi-tmp-ab12cd");
  // Names close to the abandoned one: another target, an uppercase suffix, and a suffix without
  // the mark.
  const std::vector<std::string> others = {".b.json.tovi-tmp-ab12cd", ".a.json.tovi-tmp-AB12CD", ".a.json.backup"};
  for (const std::string& name : others) std::ofstream(dir.at(name)) << "mine";
  // A folder under the target's own marked name, which the sweep must leave.
  fs::create_directories(dir.at(".a.json.tovi-tmp-dir001/inside"));
  std::ofstream(abandoned) << "half";

  replaceFile(dir.at("a.json"), "{}", 0644);

  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::is_regular_file(held.path())) << "a running write keeps its temporary";
  for (const std::string& name : others) EXPECT_TRUE(fs::is_regular_file(dir.at(name))) << name;
  EXPECT_TRUE(fs::is_directory(dir.at(".a.json.tovi-tmp-dir001/inside"))) << "a folder is never a file's temporary";
}

}  // namespace
}  // namespace tovi::files
