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

#include "commands/feedback/feedback_file.h"
#include "support/cli_runner.h"
#include "support/failing_syscall.h"
#include "support/temp_dir.h"

namespace tovi::commands::feedback {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::withFailingSyscall;
using testing::writeFile;

constexpr const char* kSent = "---\nremote: pending\n---\nfirst\n";

// When the edit lands on the file, seen from the rewrite's two steps.
enum class EditAt { none, beforePrepare, beforeCommit };

// The edit: appended through the path, as `echo EDIT >> f.md` does, or saved by rename, with a
// new text or without a change.
enum class Edit { append, saveNew, saveUnchanged };

struct Case {
  std::string label;
  EditAt at;
  Edit edit;
  bool prepared;     // whether prepare gave a rewrite
  bool marked;       // what commit said
  std::string file;  // the file's text at the end
};

constexpr const char* kMarked = "---\nremote: submitted\n---\nfirst\n";

const std::vector<Case> kCases = {
    {"no edit", EditAt::none, Edit::append, true, true, kMarked},
    {"appended while sent", EditAt::beforePrepare, Edit::append, false, false, std::string(kSent) + "EDIT\n"},
    {"saved by rename while sent", EditAt::beforePrepare, Edit::saveNew, false, false, "saved by rename\n"},
    {"saved unchanged by rename while sent", EditAt::beforePrepare, Edit::saveUnchanged, true, true, kMarked},
    // Between the last read and the rename: only the check after the rename sees it.
    {"appended before the rename", EditAt::beforeCommit, Edit::append, true, false, std::string(kSent) + "EDIT\n"},
    {"saved by rename before the rename", EditAt::beforeCommit, Edit::saveNew, true, false, "saved by rename\n"},
    {"saved unchanged by rename before the rename", EditAt::beforeCommit, Edit::saveUnchanged, true, true, kMarked},
};

// Runs the function where no file system can exchange names, as on NFS.
template <class Function>
void withoutExchange(Function&& function) {
  withFailingSyscall(SYS_renameat2, EINVAL, function);
}

class SubmittedRewriteTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.path() + "/f.md"; }
  void edit(Edit how) {
    if (how == Edit::append) {
      std::ofstream(path(), std::ios::app) << "EDIT\n";
      return;
    }
    writeFile(path() + ".swp", how == Edit::saveNew ? "saved by rename\n" : kSent);
    fs::rename(path() + ".swp", path());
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
    if (c.at == EditAt::beforePrepare) edit(c.edit);
    auto rewrite = SubmittedRewrite::prepare(*held, path(), sent);
    EXPECT_EQ(rewrite.has_value(), c.prepared) << c.label;
    if (rewrite) {
      if (c.at == EditAt::beforeCommit) edit(c.edit);
      EXPECT_EQ(rewrite->commit(), c.marked) << c.label;
    }
    EXPECT_EQ(readFile(path()), c.file) << c.label;
    if (c.edit != Edit::saveNew) {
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
    for (const Case& c : kCases) runCase(c);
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
    EXPECT_EQ(readFile(path()), kMarked);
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
    EXPECT_EQ(readFile(target), kMarked);
    EXPECT_EQ(names(), (std::vector<std::string>{"f.md", "f.md.real"}));
  }
}

}  // namespace
}  // namespace tovi::commands::feedback
