// Which files in a folder removeAbandonedTemps takes for what a killed replaceFile left.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "files/files.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(AbandonedTempsTest, RemovesOnlyTheTargetsTemporaryFiles) {
  const fs::path root = fs::temp_directory_path() / ("tovi-leftovers-" + std::to_string(::getpid()));
  fs::create_directories(root);
  // As replaceFile names them: mkstemp's six letters and digits after the hidden name.
  std::string made = (root / ".config.yaml.XXXXXX").string();
  ::close(::mkstemp(made.data()));
  const std::set<std::string> removed = {fs::path(made).filename().string(), ".config.yaml.AbC123",
                                         ".config.yaml.000000"};
  const std::set<std::string> kept = {
      "config.yaml",   "config.yaml.lock",   ".config.yaml.AbC12", ".config.yaml.AbC1234", ".config.yaml.AbC-12",
      ".config.yaml.", "config.yaml.AbC123", ".other.yaml.AbC123", "x.config.yaml.AbC12",
  };
  for (const auto& names : {removed, kept}) {
    for (const std::string& name : names) std::ofstream(root / name) << "k";
  }
  fs::create_directory(root / ".config.yaml.Dir123");  // replaceFile makes files only

  removeAbandonedTemps(root.string(), [](std::string_view name) { return name == "config.yaml"; });
  std::set<std::string> want = kept;
  want.insert(".config.yaml.Dir123");
  EXPECT_EQ(namesIn(root), want);
  fs::remove_all(root);
}

}  // namespace
}  // namespace tovi::files
