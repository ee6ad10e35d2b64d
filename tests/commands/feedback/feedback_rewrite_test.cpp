// Marking a sent file submitted: an edit made at any moment before the new text took the file's
// place is kept, pending, and the mark is reported as not made; where the file system cannot
// exchange names, the new text is renamed over the file, and what cannot be put back is kept
// under a name of its own.
#include "commands/feedback/feedback_rewrite.h"

#include <sys/stat.h>
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/failing_syscall.h"
#include "support/temp_dir.h"

namespace tovi::commands {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::withFailingSyscall;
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
  // A save by rename just before the new text takes the file's place is seen only by the
  // exchange: a rename over the file takes it with it.
  bool keptOnlyByExchange = false;
};

const std::vector<Case> kCases = {
    {"no edit", EditAt::none, false, true, true, "---\nremote: submitted\n---\nfirst\n"},
    {"appended while sent", EditAt::beforePrepare, false, false, false, std::string(kSent) + "EDIT\n"},
    {"saved by rename while sent", EditAt::beforePrepare, true, false, false, "saved by rename\n"},
    // Between the last read and the rename: only the check after the rename sees it.
    {"appended before the rename", EditAt::beforeCommit, false, true, false, std::string(kSent) + "EDIT\n"},
    {"saved by rename before the rename", EditAt::beforeCommit, true, true, false, "saved by rename\n", true},
};

// Runs the function where no file system can exchange names, as on NFS.
template <class Function>
void withoutExchange(Function&& function) {
  withFailingSyscall(SYS_renameat2, EINVAL, function);
}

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
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.path())) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  void runCase(const Case& c) {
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
    EXPECT_EQ(names(), std::vector<std::string>{"f.md"}) << c.label;  // no temporary or kept file left
  }

 private:
  testing::TempDir dir_;
};

TEST_F(SubmittedRewriteTest, KeepsAnEditMadeBeforeTheNewTextTookItsPlace) {
  for (const Case& c : kCases) runCase(c);
}

TEST_F(SubmittedRewriteTest, WithoutExchangeRenamesOverTheFileAndPutsAnEditBack) {
  withoutExchange([&] {
    for (const Case& c : kCases) {
      if (!c.keptOnlyByExchange) runCase(c);
    }
  });
}

// Grown past what is read as feedback after the last read: the old file cannot be read again.
TEST_F(SubmittedRewriteTest, AnEditThatCannotBeReadBackIsKept) {
  const std::string edit(kMaxFeedbackSize, 'x');
  for (const bool exchange : {true, false}) {
    const std::string label = exchange ? "exchanged" : "renamed over";
    writeFile(path(), kSent);
    const auto held = FeedbackFileLock::tryLock(path());
    ASSERT_TRUE(held.has_value());
    auto rewrite = SubmittedRewrite::prepare(*held, path(), held->text());
    ASSERT_TRUE(rewrite.has_value());
    std::ofstream(path(), std::ios::app) << edit;
    if (exchange) {
      // What cannot be read is no file that may go: it goes back in place.
      EXPECT_FALSE(rewrite->commit());
      EXPECT_EQ(readFile(path()), kSent + edit);
      EXPECT_EQ(names(), std::vector<std::string>{"f.md"});
      continue;
    }
    withoutExchange([&] {
      try {
        rewrite->commit();
        ADD_FAILURE() << "the old file was read back";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "larger than 16 MiB; its text is kept in " + path() + ".kept");
      }
    });
    EXPECT_EQ(readFile(path()), "---\nremote: submitted\n---\nfirst\n");
    EXPECT_EQ(readFile(path() + ".kept"), kSent + edit);
    EXPECT_EQ(names(), (std::vector<std::string>{"f.md", "f.md.kept"}));
  }
}

TEST_F(SubmittedRewriteTest, WritesALinksTargetAndKeepsTheLink) {
  const std::string target = path() + ".real";
  for (const bool exchange : {true, false}) {
    writeFile(target, kSent);
    fs::remove(path());
    fs::create_symlink(target, path());
    const auto held = FeedbackFileLock::tryLock(path());
    ASSERT_TRUE(held.has_value());
    auto rewrite = SubmittedRewrite::prepare(*held, path(), held->text());
    ASSERT_TRUE(rewrite.has_value());
    if (exchange) {
      EXPECT_TRUE(rewrite->commit());
    } else {
      withoutExchange([&] { EXPECT_TRUE(rewrite->commit()); });
    }
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(readFile(target), "---\nremote: submitted\n---\nfirst\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"f.md", "f.md.real"}));
  }
}

}  // namespace
}  // namespace tovi::commands
