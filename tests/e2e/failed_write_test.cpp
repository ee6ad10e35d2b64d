// Standard output on a full device: every command that prints ends with the write error and
// status 1, never with success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

class FailedWriteTest : public CliTest {
 protected:
  void SetUp() override {
    useTestProfile();
    // The running version: the background check prints no notice. `update check` reads it; beside
    // any other command the background check may not have asked yet when the command ends.
    mock.on("GET", "/api/v1/cli/releases/latest",
            dataReply(R"({"version":"v1.3.13","released_at":"2026-12-01","platforms":{}})"))
        .optional();
    mock.on("POST", "/api/v1/zando/feedback", dataReply(R"({"ok":true,"id":"fb-1","timestamp":"t"})"));
    mock.on("GET", "/api/v1/zlt/sessions/7", dataReply(R"({"profiles_used": "[1]", "report_json": null})"));
    mock.on("GET", "/api/v1/zlt/ask/7/feedback/1",
            dataReply(R"({"canonical_id":1,"session_id":7,"answers":[")" + std::string(600, 'x') + "\"]}"));
  }
};

TEST_F(FailedWriteTest, EveryCommandReportsTheFailedWrite) {
  const std::vector<std::vector<std::string>> commands = {
      {"--version"},
      {"--help"},
      {"help", "apps"},
      {"profile", "list"},
      {"skill", "list"},
      {"skill", "install", "--dir", "skills"},
      {"feedback", "submit", "--content", "x", "--account", "me", "--version", "v1"},
      {"update", "check"},
      {"gen-docs", "docs"},
      {"zlt", "session", "fanout", "7", "--fanout-dir", "players"},
      {"completion", "bash"},
  };
  RunOptions full;
  full.stdoutPath = "/dev/full";
  // The build whose account endpoint is the mock's, for the release that update check reads.
  full.binary = TOVI_CLI_ACCOUNT_TEST_PATH;
  for (const auto& args : commands) {
    const RunResult r = run(args, {{"TOVI_TEST_ACCOUNT_URL", mock.url()}}, full);
    EXPECT_EQ(r.status, 1) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    // Progress lines may come before it; the error line is the last.
    EXPECT_TRUE(r.err.ends_with("\nError: write error: No space left on device\n") ||
                r.err == "Error: write error: No space left on device\n")
        << r.err;
  }
}

}  // namespace
}  // namespace tovi::testing
