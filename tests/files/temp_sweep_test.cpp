// The sweep: only what killed runs left of temporaries, folders only where the caller makes them.
#include "files/temp_sweep.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "files/scratch_folder.h"
#include "files/temp_file.h"
#include "support/without_locks.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

// What a killed run leaves: a marked file that nobody holds.
std::string abandonedFile(const ScratchFolder& dir, const std::string& name) {
  std::ofstream(dir.at(name)) << "left";
  return dir.at(name);
}

// A marked folder that nobody holds, with something inside.
std::string abandonedFolder(const ScratchFolder& dir, const std::string& name) {
  fs::create_directories(dir.at(name + "/bin"));
  std::ofstream(dir.at(name + "/bin/tovi-cli")) << "program";
  return dir.at(name);
}

TEST(SweepTest, RemovesOnlyAbandonedTemporaries) {
  const ScratchFolder dir;
  const TempFile held = TempFile::beside(dir.at("config.yaml"), 0600);
  const TempFolder heldFolder = TempFolder::inside(dir.path(), "tovi-cli-unpack");
  const std::string abandoned = abandonedFile(dir, ".config.yaml.tovi-tmp-ab12cd");
  const std::string abandonedOther = abandonedFile(dir, ".41.json.tovi-tmp-x1y2z3");
  const std::string abandonedUnpack = abandonedFolder(dir, ".tovi-cli-unpack.tovi-tmp-ab12cd");

  // A user's files, and entries under a marked name that are no temporary of ours.
  const std::vector<std::string> users = {
      "config.yaml",      ".config.yaml.backup", ".config.yaml.mine01",          ".5.json.backup",
      ".a.json.Ab3dE9",   "a.tovi-tmp-ab12cd",   ".config.yaml.tovi-tmp-AB12CD", ".config.yaml.tovi-tmp-ab12c",
      ".tovi-tmp-ab12cd",
  };
  for (const std::string& name : users) std::ofstream(dir.at(name)) << "mine";
  // Folders under a file temporary's name, or another folder's: the program makes none of them.
  const std::vector<std::string> userFolders = {".config.yaml.tovi-tmp-notes1", ".41.json.tovi-tmp-dir001",
                                                ".tovi-cli.tovi-tmp-ab12cd", ".tovi-cli-unpack2.tovi-tmp-ab12cd"};
  for (const std::string& name : userFolders) abandonedFolder(dir, name);
  fs::create_directories(dir.at(".tovi-cli-download-Ab3dE9/full"));
  fs::create_directories(dir.at("dotfiles"));
  std::ofstream(dir.at("dotfiles/keep")) << "mine";
  const std::string fifo = dir.at(".config.yaml.tovi-tmp-fifo01");
  const std::string link = dir.at(".config.yaml.tovi-tmp-link01");
  const std::string linkToFolder = dir.at(".tovi-cli-unpack.tovi-tmp-link02");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(dir.at("config.yaml"), link);
  fs::create_symlink(dir.at("dotfiles"), linkToFolder);

  sweepAbandonedTemps(dir.path(), "tovi-cli-unpack");

  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_FALSE(fs::exists(abandonedOther));
  EXPECT_FALSE(fs::exists(abandonedUnpack));
  EXPECT_TRUE(fs::is_regular_file(held.path()));
  EXPECT_TRUE(fs::is_directory(heldFolder.path()));
  for (const std::string& name : users) EXPECT_TRUE(fs::is_regular_file(dir.at(name))) << name;
  for (const std::string& name : userFolders) EXPECT_TRUE(fs::is_regular_file(dir.at(name + "/bin/tovi-cli"))) << name;
  EXPECT_TRUE(fs::is_directory(dir.at(".tovi-cli-download-Ab3dE9/full")));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(linkToFolder));
  EXPECT_TRUE(fs::is_regular_file(dir.at("dotfiles/keep")));
  EXPECT_NO_THROW(sweepAbandonedTemps(dir.at("missing")));
}

// Folders go only where the caller says it makes them: elsewhere a marked folder is a user's.
TEST(SweepTest, FoldersOnlyWhereTheCallerMakesThem) {
  const ScratchFolder dir;
  const std::string file = abandonedFile(dir, ".41.json.tovi-tmp-ab12cd");
  const std::string unpack = abandonedFolder(dir, ".tovi-cli-unpack.tovi-tmp-ab12cd");
  sweepAbandonedTemps(dir.path());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::is_regular_file(unpack + "/bin/tovi-cli"));
}

// The sweep of one target's temporaries takes those alone, wherever the target's folder is.
TEST(SweepTest, OfATargetTakesItsOwnTemporariesAlone) {
  const ScratchFolder dir;
  const std::string own = abandonedFile(dir, ".a.json.tovi-tmp-ab12cd");
  const std::string other = abandonedFile(dir, ".b.json.tovi-tmp-ab12cd");
  const std::string longer = abandonedFile(dir, ".a.json.old.tovi-tmp-ab12cd");
  abandonedFolder(dir, ".a.json.tovi-tmp-dir001");
  sweepAbandonedTempsOf(dir.at("a.json"));
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::is_regular_file(other));
  EXPECT_TRUE(fs::is_regular_file(longer));
  EXPECT_TRUE(fs::is_regular_file(dir.at(".a.json.tovi-tmp-dir001/bin/tovi-cli")));
  EXPECT_NO_THROW(sweepAbandonedTempsOf(dir.path() + "/"));
}

// A sweep running beside the writes never takes a temporary from under one of them.
TEST(SweepTest, WritesInProgressKeepTheirTemporaries) {
  const ScratchFolder dir;
  std::atomic<bool> writing{true};
  std::thread sweeper([&] {
    while (writing) sweepAbandonedTemps(dir.path());
  });
  int failures = 0;
  for (int i = 0; i < 200; ++i) {
    try {
      replaceFile(dir.at("a.json"), std::string(4096, 'x'), 0644);
    } catch (const std::exception&) {
      ++failures;
    }
  }
  writing = false;
  sweeper.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(fs::file_size(dir.at("a.json")), 4096u);
}

// Where locks exclude nobody, a running write's temporary looks abandoned: the sweep leaves all.
TEST(SweepTest, WithoutLocksWritesWorkAndNothingIsSwept) {
  const ScratchFolder dir;
  const std::string abandoned = abandonedFile(dir, ".config.yaml.tovi-tmp-ab12cd");
  const std::string unpack = abandonedFolder(dir, ".unpack.tovi-tmp-ab12cd");
  testing::withoutLocks([&] {
    replaceFile(dir.at("config.yaml"), "a: 1\n", 0600);
    const TempFolder folder = TempFolder::inside(dir.path(), "unpack");
    sweepAbandonedTemps(dir.path(), "unpack");
  });
  EXPECT_TRUE(fs::is_regular_file(abandoned));
  EXPECT_TRUE(fs::is_directory(unpack));
  EXPECT_EQ(fs::file_size(dir.at("config.yaml")), 5u);
}

}  // namespace
}  // namespace tovi::files
