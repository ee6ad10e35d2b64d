// Marking a sent file submitted: an edit made at any moment before the new text took the file's
// place is kept, pending, and the mark is reported as not made.
#include "commands/feedback/feedback_rewrite.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace tovi::commands {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

constexpr const char* kSent = "---\nremote: pending\n---\nfirst\n";

// When the edit lands on the file, seen from the rewrite's two steps.
enum class EditAt { none, beforePrepare, beforeCommit };

// The edit: appended through the path, as `echo EDIT >> f.md` does, or saved by rename.
struct Case {
  std::string label;
  EditAt at;
  bool byRename;
  bool prepared;     // whether prepare gave a rewrite
  bool marked;       // what commit said
  std::string file;  // the file's text at the end
};

class SubmittedRewriteTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.path() + "/f.md"; }
  void edit(bool byRename) {
    if (byRename) {
      writeFile(path() + ".swp", "saved by rename\n");
      fs::rename(path() + ".swp", path());
    } else {
      std::ofstream(path(), std::ios::app) << "EDIT\n";
    }
  }

 private:
  testing::TempDir dir_;
};

TEST_F(SubmittedRewriteTest, KeepsAnEditMadeBeforeTheRename) {
  const std::vector<Case> cases = {
      {"no edit", EditAt::none, false, true, true, "---\nremote: submitted\n---\nfirst\n"},
      {"appended while sent", EditAt::beforePrepare, false, false, false, std::string(kSent) + "EDIT\n"},
      {"saved by rename while sent", EditAt::beforePrepare, true, false, false, "saved by rename\n"},
      // Between the last read and the rename: only the check after the rename sees it.
      {"appended before the rename", EditAt::beforeCommit, false, true, false, std::string(kSent) + "EDIT\n"},
  };
  for (const Case& c : cases) {
    writeFile(path(), kSent);
    fs::permissions(path(), fs::perms(0640));
    const auto held = FeedbackFileLock::tryLock(path());
    ASSERT_TRUE(held.has_value()) << c.label;
    const std::string sent = held->text();
    if (c.at == EditAt::beforePrepare) edit(c.byRename);
    auto rewrite = SubmittedRewrite::prepare(*held, path(), sent);
    EXPECT_EQ(rewrite.has_value(), c.prepared) << c.label;
    if (rewrite) {
      if (c.at == EditAt::beforeCommit) edit(c.byRename);
      EXPECT_EQ(rewrite->commit(), c.marked) << c.label;
    }
    EXPECT_EQ(readFile(path()), c.file) << c.label;
    if (!c.byRename) {
      EXPECT_EQ(fs::status(path()).permissions(), fs::perms(0640)) << c.label;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path()).parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"f.md"}) << c.label;  // no temporary left
  }
}

TEST_F(SubmittedRewriteTest, WritesALinksTargetAndKeepsTheLink) {
  const std::string target = path() + ".real";
  writeFile(target, kSent);
  fs::create_symlink(target, path());
  const auto held = FeedbackFileLock::tryLock(path());
  ASSERT_TRUE(held.has_value());
  auto rewrite = SubmittedRewrite::prepare(*held, path(), held->text());
  ASSERT_TRUE(rewrite.has_value());
  EXPECT_TRUE(rewrite->commit());
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_EQ(readFile(target), "---\nremote: submitted\n---\nfirst\n");
}

}  // namespace
}  // namespace tovi::commands
