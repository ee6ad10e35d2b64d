// feedback submit with the account and version given: the body it posts and the receipt it prints;
// service texts and file names shown escaped; the group's help.
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/failing_syscall.h"
#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

constexpr const char* kFeedbackPath = "/api/v1/zando/feedback";
constexpr const char* kReceipt = R"({"ok":true,"id":"fb-42","timestamp":"2026-01-02T03:04:05Z"})";

class FeedbackTest : public InProcessTest {
 protected:
  void SetUp() override {
    useTestProfile();
    // The receipt of every send unless a test scripts another; the group's help sends nothing.
    mock.on("POST", kFeedbackPath, dataReply(kReceipt)).optional();
  }
};

TEST_F(FeedbackTest, SubmitSendsTheContentAndPrintsTheReceipt) {
  const InProcessResult r =
      run({"feedback", "submit", "--content", "  Too generic\n", "--account", "me", "--version", "v1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "✓ Feedback submitted\n  ID:       fb-42\n  Account:  me\n  Version:  v1\n");
  const RecordedRequest request = mock.onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, kFeedbackPath);
  EXPECT_EQ(request.header("Authorization"), "Bearer test-key");
  EXPECT_EQ(request.body, R"({"account":"me","content":"  Too generic\n","version":"v1"})");  // sent untrimmed
}

TEST_F(FeedbackTest, SubmitFailureIsWrapped) {
  mock.on("POST", kFeedbackPath, Reply(500, R"({"code":500,"msg":"boom"})"));
  const InProcessResult r = run({"feedback", "submit", "--content", "x", "--account", "me", "--version", "v1"});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Error: submit failed: ", 0), 0u) << r.err;
}

// A text in a JSON string of the service's answer, and how the terminal is shown it.
struct HostileText {
  std::string json;
  std::string shown;
};

const std::vector<HostileText> kHostileTexts = {
    {R"(\u001b[2J\u001b[31mred)", R"(\u001b[2J\u001b[31mred)"},  // ESC, CSI
    {R"(\u001b]8;;http://x.test/\u0007link\u001b]8;;\u0007)",
     R"(\u001b]8;;http://x.test/\u0007link\u001b]8;;\u0007)"},           // OSC 8
    {R"(\u001b]52;c;ZXZpbA==\u0007)", R"(\u001b]52;c;ZXZpbA==\u0007)"},  // OSC 52
    {R"(ding\u0007)", R"(ding\u0007)"},                                  // BEL
    {R"(ok\rforged)", R"(ok\u000dforged)"},                              // CR
    {R"(one\ntwo)", R"(one\u000atwo)"},                                  // a forged line
    {R"(a\u0085b)", R"(a\u0085b)"},                                      // NEL
    {R"(\u009b2J)", R"(\u009b2J)"},                                      // 8-bit CSI
};

TEST_F(FeedbackTest, SubmitShowsTheReceiptEscaped) {
  for (const HostileText& c : kHostileTexts) {
    mock.reset();
    mock.on("POST", kFeedbackPath, dataReply(R"({"ok":true,"id":")" + c.json + R"("})"));
    const InProcessResult r = run({"feedback", "submit", "--content", "x", "--account", "me", "--version", "v1"});
    EXPECT_EQ(r.status, 0) << c.json << r.err;
    EXPECT_EQ(r.out, "✓ Feedback submitted\n  ID:       " + c.shown + "\n  Account:  me\n  Version:  v1\n") << c.json;
  }
  // The account and the version file's text too, while the body carries them as they are.
  mock.reset();
  mock.on("POST", kFeedbackPath, dataReply(kReceipt));
  writeFile(runner.homeDir() + "/.zando/VERSION", "v1\x1b[2J\n");
  const InProcessResult r = run({"feedback", "submit", "--content", "x", "--account", "me\x07"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "✓ Feedback submitted\n  ID:       fb-42\n  Account:  me\\u0007\n  Version:  v1\\u001b[2J\n");
  EXPECT_EQ(mock.requests().back().body, R"({"account":"me\u0007","content":"x","version":"v1\u001b[2J"})");
}

TEST_F(FeedbackTest, ResendShowsTheServiceErrorEscaped) {
  struct Case {
    std::string body;
    std::string shown;
  };
  // A body that is no JSON is the detail as it stands, so a lone 8-bit CSI byte reaches it too.
  std::vector<Case> cases = {
      {"\x9b"
       "2J",
       R"(\u009b2J)"}};
  for (const HostileText& c : kHostileTexts) cases.push_back({R"({"message":")" + c.json + R"("})", c.shown});
  const std::string dir = runner.homeDir() + "/feedback";
  for (const Case& c : cases) {
    writeFile(dir + "/a.md", "remote: pending\nA\n");
    mock.reset();
    mock.on("POST", kFeedbackPath, Reply(500, c.body));
    const InProcessResult r = run({"feedback", "resend", "--dir", dir});
    EXPECT_EQ(r.status, 0) << c.body << r.err;
    EXPECT_NE(
        r.out.find("\n  ✗ " + dir + "/a.md: send failed: API error (500): " + c.shown + "\n\nSent: 0, Failed: 1\n"),
        std::string::npos)
        << c.body << r.out;
  }
}

TEST_F(FeedbackTest, ResendShowsFileNamesEscaped) {
  const std::string dir = runner.homeDir() + "/feedback";
  const std::string name =
      "a\x1b]52;c;ZXZpbA==\x07\r\n\x9b"
      "2J.md";
  const std::string shown = dir + R"(/a\u001b]52;c;ZXZpbA==\u0007\u000d\u000a\u009b2J.md)";
  writeFile(dir + "/" + name, "remote: pending\nA\n");
  const InProcessResult r = run({"feedback", "resend", "--dir", dir});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Found 1 pending file(s) in " + dir + ":\n  " + shown + "\n  ✓ " + shown + "\n\nSent: 1, Failed: 0\n");
  EXPECT_EQ(readFile(dir + "/" + name), "remote: submitted\nA\n");  // the file itself under its own name
}

// An editor's save by rename while the file is sent, where the file system can exchange names and
// where it cannot: a new text stays, pending; the very text that was sent is marked.
TEST_F(FeedbackTest, ResendKeepsASaveByRenameWithOrWithoutExchange) {
  const std::string dir = runner.homeDir() + "/feedback";
  const std::string path = dir + "/a.md";
  const std::string sent = "remote: pending\nA\n";
  struct Case {
    std::string label;
    std::string saved;
    std::string line;  // the file's line in the report
    std::string file;  // the file's text afterwards
  };
  const std::vector<Case> cases = {
      {"unchanged", sent, "  ✓ " + path + "\n", "remote: submitted\nA\n"},
      {"new text", "remote: pending\nB\n",
       "  ⚠ " + path + ": sent but failed to update local file: changed while it was being sent\n",
       "remote: pending\nB\n"},
  };
  for (const bool exchange : {true, false}) {
    for (const Case& c : cases) {
      const std::string label = c.label + (exchange ? "" : ", without exchange");
      writeFile(path, sent);
      mock.reset();
      mock.onPrefix("POST", kFeedbackPath, [&](const RecordedRequest&) {
        writeFile(path + ".swp", c.saved);
        std::filesystem::rename(path + ".swp", path);
        return dataReply(kReceipt);
      });
      InProcessResult r;
      const auto resend = [&] { r = run({"feedback", "resend", "--dir", dir}); };
      if (exchange) {
        resend();
      } else {
        withFailingSyscall(SYS_renameat2, EINVAL, resend);
      }
      EXPECT_EQ(r.status, 0) << label << r.err;
      EXPECT_EQ(r.out, "Found 1 pending file(s) in " + dir + ":\n  " + path + "\n" + c.line + "\nSent: 1, Failed: 0\n")
          << label;
      EXPECT_EQ(readFile(path), c.file) << label;
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
          << label;  // nothing left beside it
    }
  }
}

TEST_F(FeedbackTest, GroupPrintsItsHelp) {
  const InProcessResult r = run({"feedback"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Submit feedback to the ZANDO pipeline, or resend locally-stored feedback files."),
            std::string::npos);
  EXPECT_NE(r.out.find("resend"), std::string::npos);
  const InProcessResult root = run({"--help"});
  EXPECT_NE(root.out.find("feedback    Submit ZANDO feedback"), std::string::npos) << root.out;
}

}  // namespace
}  // namespace tovi::testing
