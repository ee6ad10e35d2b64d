// The temporaries a process holds, removed all at once for a run that a signal ends.
#include "files/live_temps.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "files/scratch_folder.h"
#include "files/temp_file.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

bool isEmptyBut(const ScratchFolder& dir, const std::string& name) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().filename() != name) return false;
  }
  return true;
}

// In a child process (forked, sharing the folder), as removeLiveTemps holds back every later
// step until the process ends.
TEST(LiveTempsTest, RemovesTheLiveTemporariesAndHoldsBackNewOnes) {
  const ScratchFolder dir;
  const auto removesAll = [&] {
    replaceFile(dir.at("done.json"), "{}", 0644);
    TempFile file = TempFile::beside(dir.at("r.json"), 0644);
    file.write(std::string(1 << 20, 'x'));
    const TempFolder folder = TempFolder::inside(dir.path(), "tovi-cli-unpack");
    std::ofstream(folder.path() + "/tovi-cli") << "program";
    removeLiveTemps();
    // A write that starts now waits for the end of the process instead of leaving a temporary.
    std::thread late([&] { replaceFile(dir.at("late.json"), "{}", 0644); });
    late.detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::_exit(0);
  };
  EXPECT_EXIT(removesAll(), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(isEmptyBut(dir, "done.json"));
}

}  // namespace
}  // namespace tovi::files
