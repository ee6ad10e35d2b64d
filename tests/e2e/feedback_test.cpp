// The feedback group end to end: the body each send carries, the detected account and version,
// and the feedback files that resend leaves behind.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFeedbackPath = "/api/v1/zando/feedback";
// The fb-42 id in this receipt is what the expected output lines show.
constexpr const char* kReceipt = R"({"ok":true,"id":"fb-42","timestamp":"2026-01-02T03:04:05Z"})";

// Gives the host part of the expected account text. The buffer passed is one byte shorter than its
// size, so the string stays NUL-terminated even when the name is cut.
std::string hostName() {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return host;
}

// The compact body with its keys in order; the texts must need no JSON escapes but "\n".
std::string body(const std::string& account, const std::string& content, const std::string& version) {
  std::string escaped;
  // For example, the content "a\nb" is sent as the JSON text a\\nb.
  for (char c : content) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  return R"({"account":")" + account + R"(","content":")" + escaped + R"(","version":")" + version + "\"}";
}

class FeedbackTest : public CliTest {
 protected:
  void SetUp() override {
    useTestProfile();
    // The receipt of every send unless a test scripts another; refused and empty runs send nothing.
    mock.on("POST", kFeedbackPath, dataReply(kReceipt)).optional();
  }

  // A folder of its own, first on PATH, whose `git` runs the script.
  std::map<std::string, std::string> withGit(const std::string& script, std::map<std::string, std::string> env = {}) {
    // Each call makes a new bin folder numbered from gitFolders_, so scripts built for different
    // cases of one test do not overwrite each other. AccountAndVersionAreDetected builds two such
    // folders before its first run.
    const std::string bin = home.path() + "/bin" + std::to_string(++gitFolders_);
    fs::create_directories(bin);
    writeFile(bin + "/git", "#!/bin/sh\n" + script + "\n");
    // owner_all makes the script executable by the test user.
    fs::permissions(bin + "/git", fs::perms::owner_all);
    // PATH is replaced outright; the system folders come after bin so the script's shell and tools
    // are still found.
    env["PATH"] = bin + ":/usr/bin:/bin";
    return env;
  }
  // git answering "Ana Git" (with blanks and noise on its error output), USER ana.
  std::map<std::string, std::string> knownAccount() {
    // Only "config user.name" prints the padded name. The expected account text shows it trimmed,
    // and the noise on error output is not shown.
    return withGit(R"(echo noise >&2; [ "$1 $2" = "config user.name" ] && echo "  Ana Git  ")", {{"USER", "ana"}});
  }
  // The account text takes the form name:user@host.
  std::string knownAccountText() const { return "Ana Git:ana@" + hostName(); }

  std::string inWork(const std::string& name) const { return workDir() + "/" + name; }
  void writeWork(const std::string& name, const std::string& content) {
    fs::create_directories(fs::path(inWork(name)).parent_path());
    writeFile(inWork(name), content);
  }
  // The bodies come in the order the mock received them.
  std::vector<std::string> bodies() const {
    std::vector<std::string> sent;
    for (const auto& request : mock.requests()) sent.push_back(request.body);
    return sent;
  }

 private:
  int gitFolders_ = 0;
};

// A file given beside --content wins. It is sent byte for byte, front matter included, and submit
// leaves the file unchanged.
TEST_F(FeedbackTest, SubmitFileIsSentWholeAndWinsOverContent) {
  const std::string text = "---\nremote: pending\n---\nMissing competitor analysis\n";
  writeWork("f.md", text);
  const RunResult r =
      run({"feedback", "submit", "--file", "f.md", "--content", "ignored", "--account", "me", "--version", "v1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(mock.onlyRequest().body, body("me", text, "v1"));
  EXPECT_EQ(readFile(inWork("f.md")), text);
}

TEST_F(FeedbackTest, SubmitRefusalsSendNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Content of blanks alone counts as empty. A missing file reports its open error. An unknown
  // profile lists the available ones. Each fails before any send.
  const std::vector<Case> cases = {
      {{"--content", "   "}, "feedback content is required; use --content or --file"},
      {{}, "feedback content is required; use --content or --file"},
      {{"--file", "missing.md"}, "failed to read file missing.md: open missing.md: no such file or directory"},
      {{"--content", "x", "--profile", "nobody"}, R"(profile "nobody" not found; available profiles: [test])"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"feedback", "submit"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: " + c.err + "\n");
  }
  EXPECT_TRUE(mock.requests().empty());
}

// The account is git's user.name, then ':', then USERNAME (preferred over USER), then '@' and the
// host. A git that exits non-zero counts as no name, even if it printed one. The version comes
// from VERSION in the working folder, then .zando/VERSION there, then ~/.zando/VERSION, else
// "unknown". Blank files are passed over, as in the second case.
TEST_F(FeedbackTest, AccountAndVersionAreDetected) {
  struct Case {
    std::string label;
    std::map<std::string, std::string> env;
    std::map<std::string, std::string> files;  // under the working folder; "~/" for the home folder
    std::string account;
    std::string version;
  };
  const std::string host = hostName();
  const std::vector<Case> cases = {
      {"git and USERNAME",
       withGit(R"(echo "  Ana Git  "; echo noise >&2)", {{"USERNAME", "ana-w"}, {"USER", "ana"}}),
       {{"VERSION", " v0.5.0 \n"}},
       "Ana Git:ana-w@" + host,
       "v0.5.0"},
      {"failing git, USER only",
       withGit("echo Ana; exit 1", {{"USER", "ana"}}),
       {{"VERSION", "\n \n"}, {".zando/VERSION", "v0.4.0\n"}},
       ":ana@" + host,
       "v0.4.0"},
      {"git missing, no user",
       {{"PATH", home.path() + "/nothing"}},
       {{"~/.zando/VERSION", "v0.3.0"}},
       ":@" + host,
       "v0.3.0"},
      {"no version file", {{"USER", "ana"}, {"PATH", home.path() + "/nothing"}}, {}, ":ana@" + host, "unknown"},
  };
  for (const auto& c : cases) {
    // Both the working folder and the home .zando are cleared each round, so no version file from
    // an earlier case can be found.
    fs::remove_all(workDir());
    fs::remove_all(home.path() + "/.zando");
    for (const auto& [name, content] : c.files) {
      // A "~/" name maps into home; substr(1) keeps the slash, so "~/.zando/VERSION" becomes home
      // + "/.zando/VERSION".
      const std::string path = name.rfind("~/", 0) == 0 ? home.path() + name.substr(1) : inWork(name);
      fs::create_directories(fs::path(path).parent_path());
      writeFile(path, content);
    }
    // The mock is not reset between cases, so the count is taken before the run.
    const std::size_t before = mock.requests().size();
    const RunResult r = run({"feedback", "submit", "--content", "x"}, c.env);
    EXPECT_EQ(r.status, 0) << c.label << r.err;
    EXPECT_EQ(r.err, "") << c.label;  // git's error output is not shown
    EXPECT_EQ(r.out,
              "✓ Feedback submitted\n  ID:       fb-42\n  Account:  " + c.account + "\n  Version:  " + c.version + "\n")
        << c.label;
    ASSERT_EQ(mock.requests().size(), before + 1) << c.label;
    EXPECT_EQ(mock.requests().back().body, body(c.account, "x", c.version)) << c.label;
  }
}

// Through bash, <(...) gives a /dev/fd path to a pipe whose size is not known in advance. "$0" is
// the CLI path given after the script.
TEST_F(FeedbackTest, SubmitReadsAPipedFileAsAStream) {
  RunOptions throughBash;
  throughBash.binary = "/bin/bash";
  const RunResult r =
      run({"-c", R"("$0" feedback submit --file <(printf 'piped\n') --account me --version v1)", TOVI_CLI_PATH}, {},
          throughBash);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(mock.onlyRequest().body, body("me", "piped\n", "v1"));
}

// /dev/zero never ends; reading stops at the 16 MiB limit and the command refuses without sending.
TEST_F(FeedbackTest, SubmitFileThatNeverEndsIsRefused) {
  const RunResult r = run({"feedback", "submit", "--file", "/dev/zero", "--account", "me", "--version", "v1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: failed to read file /dev/zero: larger than 16 MiB\n");
  EXPECT_TRUE(mock.requests().empty());
}

// A FIFO would wait for a writer and a device never ends: neither is a version file, and the
// next one gives the version.
TEST_F(FeedbackTest, VersionFilesThatAreNotRegularFilesAreSkipped) {
  // Each plant puts something other than a regular file at a version-file location.
  struct Case {
    std::string label;
    std::function<void(const std::string& path)> plant;
  };
  const std::vector<Case> cases = {
      {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
      {"link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
      {"folder", [](const std::string& path) { fs::create_directories(path); }},
  };
  // The home version file is the fallback the output must show once both working-folder entries
  // are skipped.
  writeFile(home.path() + "/.zando/VERSION", "v0.3.0\n");
  for (const auto& c : cases) {
    // Each kind is planted in both working-folder locations in turn. .zando is created first so
    // that plant has a parent folder.
    for (const std::string name : {"VERSION", ".zando/VERSION"}) {
      fs::remove_all(workDir());
      fs::create_directories(inWork(".zando"));
      c.plant(inWork(name));
      const auto started = std::chrono::steady_clock::now();
      const RunResult r = run({"feedback", "submit", "--content", "x", "--account", "me"});
      // The 10-second bound turns a blocked read into a failure instead of a hang.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.label << " " << name;
      EXPECT_EQ(r.status, 0) << c.label << " " << name << r.err;
      EXPECT_EQ(r.out, "✓ Feedback submitted\n  ID:       fb-42\n  Account:  me\n  Version:  v0.3.0\n")
          << c.label << " " << name;
    }
  }
}

// Resend takes .md files that are regular, or links to them, and contain "remote: pending". With
// front matter, only the body after it is sent, trimmed: a.md sends "Body A". If the body is
// empty, the whole text is sent, as with e.md. Without front matter, the whole text is sent
// unchanged, as with the linked file. Only the first marker becomes "submitted", as d.md shows.
// notes.txt is not .md.
TEST_F(FeedbackTest, ResendSendsPendingFilesAndMarksThemSubmitted) {
  const std::string dir = ".zando/feedback/";
  struct Entry {
    std::string name;
    std::string before;
    std::string sent;   // empty: not a candidate
    std::string after;  // the file's text afterwards
  };
  const std::vector<Entry> entries = {
      {"a.md", "---\nremote: pending\ntitle: A\n---\n\nBody A\n", "Body A",
       "---\nremote: submitted\ntitle: A\n---\n\nBody A\n"},
      {"b.md", "---\nremote: submitted\n---\nB\n", "", "---\nremote: submitted\n---\nB\n"},
      {"c.md", "---\ntitle: C\n---\nsee remote: pending\n", "see remote: pending",
       "---\ntitle: C\n---\nsee remote: submitted\n"},
      {"d.md", "---\nremote: pending\n---\nagain remote: pending\n", "again remote: pending",
       "---\nremote: submitted\n---\nagain remote: pending\n"},
      {"e.md", "---\nremote: pending\n---\n", "---\nremote: pending\n---\n", "---\nremote: submitted\n---\n"},
      {"notes.txt", "remote: pending\n", "", "remote: pending\n"},
  };
  for (const auto& e : entries) writeWork(dir + e.name, e.before);
  // The folder, the FIFO and the dangling link are neither listed nor counted as failures; the
  // count stays 5.
  fs::create_directories(inWork(dir + "folder.md"));
  ASSERT_EQ(mkfifo(inWork(dir + "pipe.md").c_str(), 0644), 0);  // would block a reader
  fs::create_symlink("nowhere.md", inWork(dir + "dangling.md"));
  // A linked file: the link stays, its target is rewritten with its mode kept.
  writeWork("kept/real.md", "remote: pending\nLinked\n");
  fs::permissions(inWork("kept/real.md"), fs::perms(0640));
  fs::create_symlink("../../kept/real.md", inWork(dir + "f.md"));
  // This VERSION file gives v2.0.0 to every body.
  writeWork("VERSION", "v2.0.0\n");

  const RunResult r = run({"feedback", "resend", "--dir", dir}, knownAccount());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // dir already ends in '/', so the listed paths carry a double slash, as in
  // ".zando/feedback//a.md".
  const std::string p = dir + "/";
  // All candidates are listed first, then one ✓ line per send in name order, then the totals.
  EXPECT_EQ(r.out, "Found 5 pending file(s) in " + dir + ":\n  " + p + "a.md\n  " + p + "c.md\n  " + p + "d.md\n  " +
                       p + "e.md\n  " + p + "f.md\n  ✓ " + p + "a.md\n  ✓ " + p + "c.md\n  ✓ " + p + "d.md\n  ✓ " + p +
                       "e.md\n  ✓ " + p + "f.md\n\nSent: 5, Failed: 0\n");
  std::vector<std::string> expected;
  for (const auto& e : entries) {
    if (!e.sent.empty()) expected.push_back(body(knownAccountText(), e.sent, "v2.0.0"));
    EXPECT_EQ(readFile(inWork(dir + e.name)), e.after) << e.name;
  }
  expected.push_back(body(knownAccountText(), "remote: pending\nLinked\n", "v2.0.0"));
  EXPECT_EQ(bodies(), expected);
  EXPECT_TRUE(fs::is_symlink(inWork(dir + "f.md")));
  EXPECT_EQ(readFile(inWork("kept/real.md")), "remote: submitted\nLinked\n");
  // The linked target keeps its 0640 mode after the rewrite, and a.md keeps 0644.
  EXPECT_EQ(fileMode(inWork("kept/real.md")), 0640u);
  EXPECT_EQ(fileMode(inWork(dir + "a.md")), 0644u);
  // The FIFO was never opened, so it still exists and the run did not block on it.
  EXPECT_TRUE(fs::is_fifo(inWork(dir + "pipe.md")));
}

// The first POST gets a 500 and the second gets the receipt. The failure is printed with ✗, its
// file stays pending, and the exit status is still 0.
TEST_F(FeedbackTest, ResendFailedSendKeepsTheFilePendingAndExitsZero) {
  mock.on("POST", kFeedbackPath, std::vector<Reply>{Reply(500, R"({"code":500,"msg":"boom"})"), dataReply(kReceipt)});
  writeWork(".zando/feedback/1.md", "remote: pending\none\n");
  writeWork(".zando/feedback/2.md", "remote: pending\ntwo\n");
  const RunResult r = run({"feedback", "resend"}, knownAccount());
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the text up to "send failed: " is pinned; the service's error text after it is not.
  const std::string failed = "  ✗ .zando/feedback/1.md: send failed: ";
  const std::size_t at = r.out.find(failed);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(0, at),
            "Found 2 pending file(s) in .zando/feedback:\n  .zando/feedback/1.md\n  .zando/feedback/2.md\n");
  const std::string tail = "\n  ✓ .zando/feedback/2.md\n\nSent: 1, Failed: 1\n";
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
  EXPECT_EQ(readFile(inWork(".zando/feedback/1.md")), "remote: pending\none\n");
  EXPECT_EQ(readFile(inWork(".zando/feedback/2.md")), "remote: submitted\ntwo\n");
  EXPECT_EQ(mock.requests().size(), 2u);
}

// The mock changes the file during the first send. Resend sees that the file no longer holds what
// it sent, so it leaves the file as edited and prints a ⚠ line, yet still counts the file as sent.
// The second run sends the edit, or nothing if the marker was taken away.
TEST_F(FeedbackTest, ResendLeavesAFileEditedWhileItWasSentPending) {
  const std::string path = ".zando/feedback/a.md";
  const std::string before = "---\nremote: pending\n---\nfirst\n";
  const std::string found = "Found 1 pending file(s) in .zando/feedback:\n  " + path + "\n";
  const std::string marked = "  ✓ " + path + "\n\nSent: 1, Failed: 0\n";
  // Sent, so counted as sent; left as the edit made it, so the next resend sends the edit.
  const std::string changed = found + "  ⚠ " + path +
                              ": sent but failed to update local file: changed while it was being sent\n\n"
                              "Sent: 1, Failed: 0\n";
  struct Case {
    std::string label;
    std::string edited;  // what the file holds once the first send is under way
    bool savedByRename;  // the editor writes a new file over the old one
    std::string resent;  // what the second resend sends; empty: nothing
    std::string after;   // the file's text after the second resend
  };
  const std::vector<Case> cases = {
      {"appended in place", before + "added while sending\n", false, "first\nadded while sending",
       "---\nremote: submitted\n---\nfirst\nadded while sending\n"},
      {"saved by rename", "---\ntitle: A\nremote: pending\n---\nrewritten\n", true, "rewritten",
       "---\ntitle: A\nremote: submitted\n---\nrewritten\n"},
      {"marker taken away", "---\nremote: submitted\n---\nsent by hand\n", false, "",
       "---\nremote: submitted\n---\nsent by hand\n"},
  };
  for (const auto& c : cases) {
    writeWork(path, before);
    mock.reset();
    // Only the first request edits; the second run's send leaves the file alone.
    std::atomic<bool> editing = true;  // during the first send only
    mock.onPrefix("POST", kFeedbackPath, [&](const RecordedRequest&) {
      const std::string target = inWork(path);
      // A save by rename writes a .swp file and moves it over the target, so the path then names a
      // new file.
      if (editing) writeFile(c.savedByRename ? target + ".swp" : target, c.edited);
      if (editing && c.savedByRename) fs::rename(target + ".swp", target);
      editing = false;
      return dataReply(kReceipt);
    });
    const RunResult first = run({"feedback", "resend"}, knownAccount());
    EXPECT_EQ(first.status, 0) << c.label << first.err;
    EXPECT_EQ(first.err, "") << c.label;
    EXPECT_EQ(first.out, changed) << c.label;
    EXPECT_EQ(readFile(inWork(path)), c.edited) << c.label;

    const RunResult second = run({"feedback", "resend"}, knownAccount());
    EXPECT_EQ(second.status, 0) << c.label << second.err;
    EXPECT_EQ(second.err, "") << c.label;
    // There is no VERSION file here, so every body carries "unknown".
    std::vector<std::string> sent{body(knownAccountText(), "first", "unknown")};
    if (!c.resent.empty()) {
      sent.push_back(body(knownAccountText(), c.resent, "unknown"));
      EXPECT_EQ(second.out, found + marked) << c.label;
    }
    EXPECT_EQ(bodies(), sent) << c.label;
    EXPECT_EQ(readFile(inWork(path)), c.after) << c.label;
  }
}

// An editor's save by rename without a change puts another file there with the very text that
// was sent: it is marked like the sent file, and not sent again.
TEST_F(FeedbackTest, ResendMarksAFileSavedUnchangedWhileItWasSent) {
  const std::string path = ".zando/feedback/a.md";
  const std::string before = "---\nremote: pending\n---\nfirst\n";
  writeWork(path, before);
  mock.reset();
  std::atomic<bool> editing = true;  // during the first send only
  mock.onPrefix("POST", kFeedbackPath, [&](const RecordedRequest&) {
    // exchange(false) makes the swap happen only during the first send.
    if (editing.exchange(false)) {
      writeFile(inWork(path) + ".swp", before);
      fs::rename(inWork(path) + ".swp", inWork(path));
    }
    return dataReply(kReceipt);
  });
  // Saving the same text by rename counts as unchanged, so the file is marked normally.
  const RunResult first = run({"feedback", "resend"}, knownAccount());
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out,
            "Found 1 pending file(s) in .zando/feedback:\n  " + path + "\n  ✓ " + path + "\n\nSent: 1, Failed: 0\n");
  EXPECT_EQ(readFile(inWork(path)), "---\nremote: submitted\n---\nfirst\n");

  const RunResult second = run({"feedback", "resend"}, knownAccount());
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "No pending feedback files found in .zando/feedback\n");
  EXPECT_EQ(bodies(), std::vector<std::string>{body(knownAccountText(), "first", "unknown")});
}

// While 1.md is being sent, 2.md is replaced by a FIFO. Its later read fails as "not a regular
// file" without blocking and without a send.
TEST_F(FeedbackTest, ResendFailsAFileSwappedForAFifoWhileAnotherWasSent) {
  writeWork(".zando/feedback/1.md", "remote: pending\none\n");
  writeWork(".zando/feedback/2.md", "remote: pending\ntwo\n");
  mock.reset();
  mock.onPrefix("POST", kFeedbackPath, [&](const RecordedRequest&) {
    const std::string second = inWork(".zando/feedback/2.md");
    // The is_regular_file check makes the swap happen only once.
    if (fs::is_regular_file(second)) {
      fs::remove(second);
      mkfifo(second.c_str(), 0644);
    }
    return dataReply(kReceipt);
  });
  const RunResult r = run({"feedback", "resend"}, knownAccount());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Found 2 pending file(s) in .zando/feedback:\n  .zando/feedback/1.md\n  .zando/feedback/2.md\n"
            "  ✓ .zando/feedback/1.md\n  ✗ .zando/feedback/2.md: read error: not a regular file\n\n"
            "Sent: 1, Failed: 1\n");
  EXPECT_EQ(mock.requests().size(), 1u);
  EXPECT_TRUE(fs::is_fifo(inWork(".zando/feedback/2.md")));
}

// Three runs resend the same three files. The first holds its send of 1.md while the other two run
// to the end, and each file is still sent exactly once.
TEST_F(FeedbackTest, ConcurrentResendsSendEachFileOnce) {
  const std::vector<std::string> names = {"1.md", "2.md", "3.md"};
  for (const auto& name : names) writeWork(".zando/feedback/" + name, "remote: pending\nabout " + name + "\n");
  // The first run's send of 1.md is held until the other two runs have ended.
  std::promise<void> firstArrived;
  std::promise<void> release;
  // A shared_future, because the wait happens in the mock's handler thread while the test thread
  // sets release.
  std::shared_future<void> released = release.get_future().share();
  mock.reset();
  mock.onPrefix("POST", kFeedbackPath, [&](const RecordedRequest& request) {
    if (request.body.find("about 1.md") != std::string::npos) {
      firstArrived.set_value();
      released.wait();
    }
    return dataReply(kReceipt);
  });
  const auto env = knownAccount();
  RunResult first;
  std::thread holder([&] { first = run({"feedback", "resend"}, env); });
  // If 1.md never arrives within 60 seconds, the other runs are not started. release is still set
  // and holder joined before the ASSERT, so no thread is left waiting.
  const bool arrived = firstArrived.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  std::vector<RunResult> others(2);
  if (arrived) {
    std::vector<std::thread> runs;
    for (RunResult& other : others) runs.emplace_back([&] { other = run({"feedback", "resend"}, env); });
    for (std::thread& t : runs) t.join();
  }
  release.set_value();
  holder.join();
  ASSERT_TRUE(arrived) << first.err;

  const std::string p = ".zando/feedback/";
  // The first run finds 2.md and 3.md already submitted by the others by the time it reaches them,
  // so it skips them.
  EXPECT_EQ(first.out, "Found 3 pending file(s) in .zando/feedback:\n  " + p + "1.md\n  " + p + "2.md\n  " + p +
                           "3.md\n  ✓ " + p + "1.md\n  - " + p + "2.md: skipped, no longer pending\n  - " + p +
                           "3.md: skipped, no longer pending\n\nSent: 1, Failed: 0, Skipped: 2\n");
  std::size_t sentByOthers = 0;
  for (const RunResult& other : others) {
    EXPECT_EQ(other.status, 0) << other.err;
    // The other runs skip 1.md because the first run is still sending it.
    EXPECT_NE(other.out.find("  - " + p + "1.md: skipped, another resend is sending it\n"), std::string::npos)
        << other.out;
    const std::size_t at = other.out.find("\nSent: ");
    ASSERT_NE(at, std::string::npos) << other.out;
    // The count starts 7 characters after the match, just past "\nSent: ". Between them the two
    // other runs must send 2.md and 3.md once in total.
    sentByOthers += std::stoul(other.out.substr(at + 7));
    EXPECT_NE(other.out.find(", Failed: 0, Skipped: "), std::string::npos) << other.out;
  }
  EXPECT_EQ(sentByOthers, 2u);
  std::vector<std::string> sent = bodies();
  // Arrival order across the three runs varies, so the bodies are compared sorted.
  std::sort(sent.begin(), sent.end());
  std::vector<std::string> expected;
  for (const auto& name : names) {
    expected.push_back(body(knownAccountText(), "remote: pending\nabout " + name + "\n", "unknown"));
    EXPECT_EQ(readFile(inWork(".zando/feedback/" + name)), "remote: submitted\nabout " + name + "\n");
  }
  EXPECT_EQ(sent, expected);
}

// A missing folder, a folder with nothing pending, and a dry run that lists without sending all
// exit 0.
TEST_F(FeedbackTest, ResendWithNothingToSend) {
  writeWork("empty/notes.md", "remote: submitted\n");
  writeWork("one/x.md", "remote: pending\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{}, "no feedback directory at .zando/feedback — nothing to resend\n"},
      {{"--dir", "empty"}, "No pending feedback files found in empty\n"},
      {{"--dir", "one/", "--dry-run"}, "Found 1 pending file(s) in one/:\n  one//x.md\n\nDry run — no files sent.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"feedback", "resend"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << c.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_TRUE(mock.requests().empty());
  // The dry run left the file pending.
  EXPECT_EQ(readFile(inWork("one/x.md")), "remote: pending\n");
}

TEST_F(FeedbackTest, ResendNeedsAProfileAndAReadableFolder) {
  // An empty plain file named plain stands where --dir expects a folder.
  writeWork("plain", "");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--profile", "nobody"}, R"(profile "nobody" not found; available profiles: [test])"},
      {{"--dir", "plain"}, "cannot read directory plain: open plain: not a directory"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"feedback", "resend"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: " + c.err + "\n");
  }
}

}  // namespace
}  // namespace tovi::testing
