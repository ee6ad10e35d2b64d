// The auth group, as far as it needs no account endpoint: help and argument errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

using AuthTest = InProcessTest;

// Each help form exits 0 with nothing on stderr. Only substrings are checked, so the surrounding
// layout may change. No request reaches the mock.
TEST_F(AuthTest, HelpTexts) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {{"auth"},
       {"Log in via browser, manage authentication state.", "login",
        "Log in via browser and save API key as a profile"}},
      {{"auth", "--help"}, {"Log in via browser, manage authentication state.", "Usage:"}},
      {{"auth", "login", "--help"},
       {"Open a browser", "\"default\"", "tovi-cli auth login --profile work", "-p, --profile", "Profile name to save",
        "(default \"default\")"}},
  };
  for (const auto& c : cases) {
    const InProcessResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args.size();
    EXPECT_EQ(r.err, "");
    for (const auto& text : c.shown) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  }
  EXPECT_TRUE(mock.requests().empty());
}

// The bare group exits 1, with the error on stderr only and nothing on stdout. An extra word is
// reported as an unknown subcommand under the full command path.
TEST_F(AuthTest, GroupTakesNoArguments) {
  const InProcessResult r = run({"auth", "logout"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: unknown command \"logout\" for \"tovi-cli auth\"\n");
}

}  // namespace
}  // namespace tovi::testing
