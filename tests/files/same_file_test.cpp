// Whether a path still names, or leads to, a file that is open.
#include "files/same_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "files/scratch_folder.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

// Each case opens "f", changes the folder, then asks two things of one path: whether the path
// itself names the open file, and whether following it reaches that file; a symlink only leads to
// it, while a rename, a removal or another file put under the same name makes both false.
TEST(SameFileTest, TellsTheOpenFileFromWhatTookItsPlace) {
  struct Case {
    std::string what;
    std::function<void(const ScratchFolder&)> change;  // done after the file was opened
    std::string path;                                  // examined
    bool names;
    bool leadsTo;
  };
  const Case cases[] = {
      {"unchanged", [](const ScratchFolder&) {}, "f", true, true},
      {"a link to it", [](const ScratchFolder& d) { fs::create_symlink(d.at("f"), d.at("link")); }, "link", false,
       true},
      {"renamed away", [](const ScratchFolder& d) { fs::rename(d.at("f"), d.at("g")); }, "f", false, false},
      {"removed", [](const ScratchFolder& d) { fs::remove(d.at("f")); }, "f", false, false},
      {"replaced",
       [](const ScratchFolder& d) {
         // The temporary stream is closed at the end of this statement, so "new" is whole before
         // the rename moves a different file onto "f".
         std::ofstream(d.at("new")) << "other";
         fs::rename(d.at("new"), d.at("f"));
       },
       "f", false, false},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so one case's link or rename never shows in the next.
    const ScratchFolder dir;
    std::ofstream(dir.at("f")) << "held";
    const int fd = ::open(dir.at("f").c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open ends the whole test here, not just this case, before change runs.
    ASSERT_GE(fd, 0);
    c.change(dir);
    EXPECT_EQ(namesOpenFile(dir.at(c.path), fd), c.names) << c.what;
    EXPECT_EQ(leadsToOpenFile(dir.at(c.path), fd), c.leadsTo) << c.what;
    ::close(fd);
  }
}

}  // namespace
}  // namespace tovi::files
