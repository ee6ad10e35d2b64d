// The update group end to end: help and argument errors, and `update check` against the mock as
// the account endpoint of the test build.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

class UpdateTest : public CliTest {};

TEST_F(UpdateTest, HelpTexts) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {{"update"},
       {"Check for new versions or install the latest tovi-cli release.", "check", "Check for a newer version",
        "install", "Download and install the latest version"}},
      {{"update", "install", "--help"},
       {"Download the latest tovi-cli binary for your platform, verify its SHA256\nchecksum, and replace the current "
        "binary atomically.",
        "--dry-run", "Preview only, do not install", "--dir",
        "Install into this directory instead of replacing the running binary (e.g. ~/.local/bin)"}},
      {{"update", "check", "--help"}, {"Check for a newer version", "Usage:"}},
  };
  for (const auto& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args.size();
    EXPECT_EQ(r.err, "");
    for (const auto& text : c.shown) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  }
}

TEST_F(UpdateTest, GroupListsCheckThenInstall) {
  const RunResult r = run({"update"});
  const auto check = r.out.find("\n  check ");
  ASSERT_NE(check, std::string::npos) << r.out;
  EXPECT_LT(check, r.out.find("\n  install ")) << r.out;
}

TEST_F(UpdateTest, CheckShowsTheServiceTextsWithControlsEscaped) {
  // A version and date that would retitle the window and forge a line; a changelog that would colour the rest.
  mock.on(
      "GET", "/api/v1/cli/releases/latest",
      dataReply(R"({"version":"v1.4.0\u001b]0;pwned\u0007\n✓ You are up to date","released_at":"2026-12-01\r\u009b2J",)"
                R"("changelog":"Faster polls.\n\u001b[31mred\u001b[0m\tand a tab\u0085","platforms":{}})"));
  const RunResult r = runAt(TOVI_CLI_ACCOUNT_TEST_PATH, {"update", "check"}, {{"TOVI_TEST_ACCOUNT_URL", mock.url()}});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string version = "v1.4.0\\u001b]0;pwned\\u0007\\u000a✓ You are up to date";
  EXPECT_EQ(r.out, "Current version: v1.3.13\nNew version available: → " + version +
                       "\nReleased: 2026-12-01\\u000d\\u009b2J\n"
                       "\nFaster polls.\n\\u001b[31mred\\u001b[0m\tand a tab\\u0085\n"
                       "\nRun 'tovi-cli update install' to upgrade.\n");
  // The background notice beside it may come too late to be printed; when it comes, it is escaped alike.
  if (!r.err.empty()) {
    EXPECT_EQ(r.err, "\n💡 tovi-cli " + version +
                         " is available (you have v1.3.13). Run 'tovi-cli update install' to upgrade.\n\n");
  }
}

// Far more than the client may hold of an answer, and yet a bound on the test's own run.
constexpr std::size_t kEndless = std::size_t{128} << 20;
// What a client that stops at its bound can have taken in besides, in the sockets' buffers.
constexpr std::size_t kReadAtMost = std::size_t{32} << 20;

TEST_F(UpdateTest, AnEndlessReleaseAnswerFailsTheCheckAtItsBound) {
  mock.on("GET", "/api/v1/cli/releases/latest", Reply::streamed(std::string(65536, 'x'), kEndless));
  const RunResult r = runAt(TOVI_CLI_ACCOUNT_TEST_PATH, {"update", "check"}, {{"TOVI_TEST_ACCOUNT_URL", mock.url()}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Error: failed to check for updates: failed to fetch release info: answer larger than 4194304 bytes\n");
  EXPECT_LT(mock.bytesStreamed(), kReadAtMost);
}

TEST_F(UpdateTest, TheBackgroundCheckStopsSilentlyOnAnEndlessAnswer) {
  useTestProfile();
  mock.on("GET", "/api/v1/cli/releases/latest", Reply::streamed(std::string(65536, 'x'), kEndless));
  // A command that waits for its answer while the check reads beside it.
  Reply slow = dataReply(R"({"app_id":730})");
  slow.delay = std::chrono::milliseconds(1500);
  mock.on("GET", "/api/v1/apps/730", slow);
  const RunResult r =
      runAt(TOVI_CLI_ACCOUNT_TEST_PATH, {"apps", "get", "730", "-o", "json"}, {{"TOVI_TEST_ACCOUNT_URL", mock.url()}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  int lookups = 0;
  for (const auto& request : mock.requests()) lookups += request.path == "/api/v1/cli/releases/latest";
  EXPECT_EQ(lookups, 1);
  EXPECT_LT(mock.bytesStreamed(), kReadAtMost);
}

TEST_F(UpdateTest, GroupTakesNoArguments) {
  const RunResult r = run({"update", "now"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: unknown command \"now\" for \"tovi-cli update\"\n");
}

}  // namespace
}  // namespace tovi::testing
