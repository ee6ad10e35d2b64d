// The temporaries of replaceFile that killed runs left: removed by name and lock, while those of
// writes still running and every other file stay.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "files/files.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

class AbandonedTempsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }
  std::string path(const std::string& name) const { return (root / name).string(); }

  const fs::path root = fs::temp_directory_path() / ("tovi-temps-" + std::to_string(::getpid()));
};

bool isJSON(std::string_view name) { return name.ends_with(".json"); }

TEST_F(AbandonedTempsTest, RemovesOnlyUnheldTemporariesOfTheTargets) {
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {".a.json.Ab3dE9", true},  {".held.json.Ab3dE9", false}, {".a.txt.Ab3dE9", false},
      {"a.json.Ab3dE9", false},  {".a.json.Ab3dE", false},     {".a.json-Ab3dE9", false},
      {".a.json.Ab3d-9", false}, {".json.Ab3dE9", false},      {".a.json.Ab3dE9.x", false},
      {"a.json", false},
  };
  for (const Case& c : cases) std::ofstream(path(c.name)) << "{}";
  fs::create_directory(path(".dir.json.Ab3dE9"));
  fs::create_symlink(path("a.json"), path(".link.json.Ab3dE9"));
  const int held = ::open(path(".held.json.Ab3dE9").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  removeAbandonedTemps(root.string(), isJSON);
  ::close(held);

  for (const Case& c : cases) EXPECT_EQ(fs::exists(path(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(path(".dir.json.Ab3dE9")));
  EXPECT_TRUE(fs::is_symlink(path(".link.json.Ab3dE9")));
  EXPECT_NO_THROW(removeAbandonedTemps(path("missing"), isJSON));
}

// A cleaner running beside the writes never takes a temporary from under one of them.
TEST_F(AbandonedTempsTest, WritesInProgressKeepTheirTemporaries) {
  std::atomic<bool> writing{true};
  std::thread cleaner([&] {
    while (writing) removeAbandonedTemps(root.string(), isJSON);
  });
  int failures = 0;
  for (int i = 0; i < 200; ++i) {
    try {
      replaceFile(path("a.json"), std::string(4096, 'x'), 0644);
    } catch (const std::exception&) {
      ++failures;
    }
  }
  writing = false;
  cleaner.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(fs::file_size(path("a.json")), 4096u);
}

}  // namespace
}  // namespace tovi::files
