// Syncing a folder's entries, and the failure texts when there is no folder to sync.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/files.h"
#include "files/temp_file.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

// The folder name carries the process id, so test processes running at once don't share it.
TEST(SyncFolderTest, SyncsAFolderAndNamesWhatIsNotOne) {
  const fs::path root = fs::temp_directory_path() / ("tovi-sync-" + std::to_string(::getpid()));
  fs::create_directories(root);
  // Gives the folder an entry whose name the sync has to make lasting.
  replaceFile((root / "a.json").string(), "{}", 0644);
  EXPECT_NO_THROW(syncFolder(root.string()));

  struct Case {
    std::string path;
    std::string error;
  };
  const std::string file = (root / "a.json").string();
  const std::string missing = (root / "missing").string();
  // The expected text is "open", the path and the lowercase system message; a regular file fails
  // the same open with "not a directory".
  for (const Case& c : {Case{missing, "open " + missing + ": no such file or directory"},
                        Case{file, "open " + file + ": not a directory"}}) {
    try {
      syncFolder(c.path);
      // Reached only when syncFolder returns without throwing.
      ADD_FAILURE() << c.path;
    } catch (const errors::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace tovi::files
