// Temporaries: their names, their lock until the rename, and the sweep that removes only what
// killed runs left of them.
#include "files/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "errors/errors.h"
#include "files/scratch_folder.h"
#include "support/without_locks.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

// What a killed run leaves: the temporary's name, with nobody holding its lock.
std::string abandonedTemp(const ScratchFolder& dir, const std::string& target) {
  std::string path;
  {
    TempFile temp = TempFile::beside(dir.at(target), 0600);
    path = temp.path();
    fs::copy_file(path, path + ".kept");
  }
  fs::rename(path + ".kept", path);
  return path;
}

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

TEST(TempFileTest, ReplacesWithExactlyTheMode) {
  const ScratchFolder dir;
  std::ofstream(dir.at("a.json")) << "old content, longer";
  ::chmod(dir.at("a.json").c_str(), 0644);
  const mode_t umask = ::umask(0077);
  replaceFile(dir.at("a.json"), "{}", 0640);
  ::umask(umask);
  std::ifstream in(dir.at("a.json"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}");
  EXPECT_EQ(fs::status(dir.at("a.json")).permissions(), fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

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
    const TempFolder folder = TempFolder::inside(dir.path(), "tovi-cli-unpack");
    path = folder.path();
    EXPECT_TRUE(std::regex_match(path, std::regex(dir.at(R"(\.tovi-cli-unpack\.tovi-tmp-[a-z0-9]{6})")))) << path;
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0700));
    fs::create_directories(path + "/bin");
    std::ofstream(path + "/bin/tovi-cli") << "program";
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(SweepTest, RemovesOnlyAbandonedTemporaries) {
  const ScratchFolder dir;
  const std::string abandoned = abandonedTemp(dir, "config.yaml");
  const TempFile held = TempFile::beside(dir.at("config.yaml"), 0600);
  const std::string abandonedFolder = dir.at(".tovi-cli-unpack.tovi-tmp-ab12cd");
  fs::create_directories(abandonedFolder + "/bin");
  std::ofstream(abandonedFolder + "/bin/tovi-cli") << "program";
  const TempFolder heldFolder = TempFolder::inside(dir.path(), "tovi-cli-unpack");

  // A user's files, and entries under a marked name that are no temporary of ours.
  const std::vector<std::string> users = {
      "config.yaml",      ".config.yaml.backup", ".config.yaml.mine01",          ".5.json.backup",
      ".a.json.Ab3dE9",   "a.tovi-tmp-ab12cd",   ".config.yaml.tovi-tmp-AB12CD", ".config.yaml.tovi-tmp-ab12c",
      ".tovi-tmp-ab12cd",
  };
  for (const std::string& name : users) std::ofstream(dir.at(name)) << "mine";
  fs::create_directories(dir.at(".tovi-cli-download-Ab3dE9/full"));
  fs::create_directories(dir.at("dotfiles"));
  std::ofstream(dir.at("dotfiles/keep")) << "mine";
  const std::string fifo = dir.at(".config.yaml.tovi-tmp-fifo01");
  const std::string link = dir.at(".config.yaml.tovi-tmp-link01");
  const std::string linkToFolder = dir.at(".dotfiles.tovi-tmp-link02");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(dir.at("config.yaml"), link);
  fs::create_symlink(dir.at("dotfiles"), linkToFolder);

  sweepAbandonedTemps(dir.path());

  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_FALSE(fs::exists(abandonedFolder));
  EXPECT_TRUE(fs::is_regular_file(held.path()));
  EXPECT_TRUE(fs::is_directory(heldFolder.path()));
  for (const std::string& name : users) EXPECT_TRUE(fs::is_regular_file(dir.at(name))) << name;
  EXPECT_TRUE(fs::is_directory(dir.at(".tovi-cli-download-Ab3dE9/full")));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(linkToFolder));
  EXPECT_TRUE(fs::is_regular_file(dir.at("dotfiles/keep")));
  EXPECT_NO_THROW(sweepAbandonedTemps(dir.at("missing")));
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
  const std::string abandoned = abandonedTemp(dir, "config.yaml");
  testing::withoutLocks([&] {
    replaceFile(dir.at("config.yaml"), "a: 1\n", 0600);
    const TempFolder folder = TempFolder::inside(dir.path(), "unpack");
    sweepAbandonedTemps(dir.path());
  });
  EXPECT_TRUE(fs::is_regular_file(abandoned));
  EXPECT_EQ(fs::file_size(dir.at("config.yaml")), 5u);
}

}  // namespace
}  // namespace tovi::files
