// The update group end to end, as far as it needs no account endpoint: help and argument errors.
#include <gtest/gtest.h>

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

TEST_F(UpdateTest, GroupTakesNoArguments) {
  const RunResult r = run({"update", "now"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: unknown command \"now\" for \"tovi-cli update\"\n");
}

}  // namespace
}  // namespace tovi::testing
