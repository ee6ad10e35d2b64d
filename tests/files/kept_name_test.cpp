// Kept names: a second name, or a new one, beside the file that never takes one that exists.
#include "files/kept_name.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "files/scratch_folder.h"
#include "files/system_error.h"

namespace tovi::files {
namespace {

TEST(KeptNameTest, TakesTheFirstFreeName) {
  const ScratchFolder dir;
  std::ofstream(dir.at("a.md")) << "mine";
  std::ofstream(dir.at("a.md.kept")) << "kept before";
  std::ofstream(dir.at("a.md.kept-2")) << "kept before too";
  std::ofstream(dir.at("edit")) << "edit";
  // The names tried are "a.md.kept", then "a.md.kept-2", "-3" and so on, skipping any that exist;
  // with the first two taken the result is kept-3, a second name for the file at the first path.
  const std::string kept = linkKept(dir.at("edit"), dir.at("a.md"));
  EXPECT_EQ(kept, dir.at("a.md.kept-3"));
  EXPECT_EQ(ScratchFolder::textOf(kept), "edit");
  EXPECT_EQ(ScratchFolder::textOf(dir.at("edit")), "edit");  // a second name: the first stays
  EXPECT_EQ(ScratchFolder::textOf(dir.at("a.md")), "mine");
  EXPECT_EQ(ScratchFolder::textOf(dir.at("a.md.kept")), "kept before");
  EXPECT_EQ(ScratchFolder::textOf(dir.at("a.md.kept-2")), "kept before too");
  // The file linked may be the target itself; kept-3 now exists as well, so the next free name is
  // kept-4.
  EXPECT_EQ(linkKept(dir.at("a.md"), dir.at("a.md")), dir.at("a.md.kept-4"));
}

TEST(KeptNameTest, MovesToTheFirstFreeName) {
  const ScratchFolder dir;
  std::ofstream(dir.at("a.md.kept")) << "kept before";
  std::ofstream(dir.at(".a.md.tovi-tmp-ab12cd")) << "edit";
  // Renames instead of linking; with only a.md.kept present the first free name is kept-2, and
  // a.md itself need not exist.
  const std::string kept = moveKept(dir.at(".a.md.tovi-tmp-ab12cd"), dir.at("a.md"));
  EXPECT_EQ(kept, dir.at("a.md.kept-2"));
  EXPECT_EQ(ScratchFolder::textOf(kept), "edit");
  EXPECT_FALSE(std::ifstream(dir.at(".a.md.tovi-tmp-ab12cd")).is_open());  // moved, not linked
  EXPECT_EQ(ScratchFolder::textOf(dir.at("a.md.kept")), "kept before");
}

TEST(KeptNameTest, AFileThatCannotBeKeptFails) {
  const ScratchFolder dir;
  try {
    // The error names the operation and the source path, not the kept name being tried: "link"
    // here, "rename" for moveKept below.
    linkKept(dir.at("missing"), dir.at("a.md"));
    ADD_FAILURE() << "linked nothing";
  } catch (const SystemError& e) {
    EXPECT_EQ(std::string(e.what()), "link " + dir.at("missing") + ": no such file or directory");
  }
  try {
    moveKept(dir.at("missing"), dir.at("a.md"));
    ADD_FAILURE() << "moved nothing";
  } catch (const SystemError& e) {
    EXPECT_EQ(std::string(e.what()), "rename " + dir.at("missing") + ": no such file or directory");
  }
}

}  // namespace
}  // namespace tovi::files
