// Where writes through symbolic links land.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/files.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder named by the process id, holding dotfiles and home subfolders;
// TearDown removes it again.
class FollowLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tovi-links-" + std::to_string(::getpid()));
    fs::create_directories(root / "dotfiles");
    fs::create_directories(root / "home");
  }
  void TearDown() override { fs::remove_all(root); }
  std::string at(const std::string& name) const { return (root / name).string(); }

  fs::path root;
};

TEST_F(FollowLinksTest, FindsTheFinalTarget) {
  std::ofstream(at("dotfiles/real.yaml")) << "x";
  fs::create_symlink("../dotfiles/real.yaml", at("home/relative"));  // relative to the link's folder
  fs::create_symlink(at("home/relative"), at("home/absolute"));      // a chain ending in that link
  fs::create_symlink("gone/new.yaml", at("dotfiles/dangling"));
  struct Case {
    std::string path;
    std::string target;
  };
  // A relative target is joined to the link's folder without normalizing, so the ".." stays in the
  // result; a missing path and a dangling link's target come back as they are, the path a write
  // would create.
  const Case cases[] = {
      {at("dotfiles/real.yaml"), at("dotfiles/real.yaml")},    {at("home/missing"), at("home/missing")},
      {at("home/relative"), at("home/../dotfiles/real.yaml")}, {at("home/absolute"), at("home/../dotfiles/real.yaml")},
      {at("dotfiles/dangling"), at("dotfiles/gone/new.yaml")},
  };
  for (const auto& c : cases) EXPECT_EQ(followLinks(c.path), c.target) << c.path;
}

TEST_F(FollowLinksTest, RefusesALoop) {
  fs::create_symlink("b", at("home/a"));
  fs::create_symlink("a", at("home/b"));
  try {
    followLinks(at("home/a"));
    FAIL() << "no error";
  } catch (const errors::Error& e) {
    // Two links pointing at each other fail with ELOOP, reported with "readlink" and the starting
    // path.
    EXPECT_EQ(std::string(e.what()), "readlink " + at("home/a") + ": too many levels of symbolic links");
  }
}

}  // namespace
}  // namespace tovi::files
