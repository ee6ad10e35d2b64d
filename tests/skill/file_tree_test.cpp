// The read-only file tree, over a small table and over the built-in skills.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "skill/file_tree.h"

namespace tovi::skill {
namespace {

// Sorted by path in byte order: "x-y/..." and "x.md" sort before "x/...".
constexpr EmbeddedFile kFiles[] = {
    {"data/b.md", "bee"}, {"data/x-y/f", "f"}, {"data/x.md", ""}, {"data/x/a", "a"}, {"data/x/deep/z", "z"},
};
// kTree is built from the constant table at compile time, so the tree only views the table and
// adds no files of its own.
constexpr FileTree kTree{kFiles};

// A folder prints with a trailing slash, and every name is followed by a space, so "b.md x/ " is
// one file and one folder.
std::string listing(const FileTree& tree, std::string_view folder) {
  std::string text;
  for (const auto& entry : tree.list(folder)) text += entry.name + (entry.isFolder ? "/ " : " ");
  return text;
}

// failure returns the exception message, or "no failure" when the call returns normally.
std::string failure(auto&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

// Only direct children are listed, deeper paths fold into their folder, and names sort on their
// own, so "x" comes before "x-y" and "x.md" although the table's full paths put "x/" last.
TEST(FileTree, ListsFoldersInNameOrder) {
  EXPECT_EQ(listing(kTree, "data"), "b.md x/ x-y/ x.md ");
  EXPECT_EQ(listing(kTree, "data/x"), "a deep/ ");
  EXPECT_EQ(listing(kTree, "data/x/deep"), "z ");
}

TEST(FileTree, ReadsFilesAndTellsFolders) {
  EXPECT_EQ(kTree.read("data/b.md"), "bee");
  EXPECT_EQ(kTree.read("data/x.md"), "");
  EXPECT_EQ(kTree.read("data/x/deep/z"), "z");
  for (const char* folder : {"data", "data/x", "data/x/deep", "data/x-y"})
    EXPECT_TRUE(kTree.isFolder(folder)) << folder;
  // Only exact folder paths count: a prefix, a trailing slash, a file path or an unresolved ".."
  // is not a folder.
  for (const char* other : {"", "d", "dat", "data/", "data/b.md", "data/x/de", "data/nosuch", "data/x/.."}) {
    EXPECT_FALSE(kTree.isFolder(other)) << other;
  }
}

// Each message is the operation, the path and a reason in the wording of system errors.
TEST(FileTree, FailuresNameTheOperationAndPath) {
  EXPECT_EQ(failure([] { kTree.list("data/nosuch"); }), "open data/nosuch: no such file or directory");
  EXPECT_EQ(failure([] { kTree.list("data/b.md"); }), "open data/b.md: not a directory");
  EXPECT_EQ(failure([] { kTree.read("data/x"); }), "open data/x: is a directory");
  EXPECT_EQ(failure([] { kTree.read("data/x/b"); }), "open data/x/b: no such file or directory");
}

// The built-in table holds one skill folder, with SKILL.md and two reference guides.
TEST(EmbeddedSkills, HoldsTheSkillDocuments) {
  const FileTree& tree = embeddedSkills();
  EXPECT_EQ(listing(tree, "data"), "tovi-cli/ ");
  EXPECT_EQ(listing(tree, "data/tovi-cli"), "SKILL.md references/ ");
  EXPECT_EQ(listing(tree, "data/tovi-cli/references"), "mcp_tools_guide.md zlt_guide.md ");
  // SKILL.md must open with front matter that names the skill and quotes its description.
  EXPECT_TRUE(tree.read("data/tovi-cli/SKILL.md").starts_with("---\nname: tovi-cli\ndescription: \""));
  // The Chinese guide checks that bytes above 0x7f come through.
  EXPECT_TRUE(tree.read("data/tovi-cli/references/mcp_tools_guide.md").find("\u5de5\u5177") != std::string_view::npos);
}

}  // namespace
}  // namespace tovi::skill
