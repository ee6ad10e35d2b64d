// Listing a folder: its entries' names in byte order, nothing for a folder that is not there.
#include "files/folder_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/scratch_folder.h"
#include "files/system_error.h"

namespace tovi::files {
namespace {

TEST(FolderNamesTest, ListsTheEntriesInByteOrder) {
  const ScratchFolder dir;
  std::ofstream(dir.at("b.md")) << "b";
  std::ofstream(dir.at("B.md")) << "B";
  std::ofstream(dir.at(".a.md.tovi-tmp-ab12cd")) << "a";
  std::filesystem::create_directory(dir.at("sub"));
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{".a.md.tovi-tmp-ab12cd", "B.md", "b.md", "sub"}));
  EXPECT_EQ(folderNames(dir.at("missing")), std::nullopt);
  try {
    folderNames(dir.at("b.md"));
    ADD_FAILURE() << "listed a file";
  } catch (const SystemError& e) {
    EXPECT_EQ(std::string(e.what()), "open " + dir.at("b.md") + ": not a directory");
  }
}

}  // namespace
}  // namespace tovi::files
