// The profile group's help, which needs no config file and makes none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

using ProfileTest = InProcessTest;

// Both a bare "profile" and "profile" followed by an unknown word must print the group help on
// standard output, with status 0 and nothing on standard error.
TEST_F(ProfileTest, GroupHelpListsSubcommandsByName) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"profile"}, {"profile", "nonsense"}}) {
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The offsets found here let the EXPECT_LT checks pin the order add, list, remove,
    // set-default.
    const auto at = [&](const char* s) { return r.out.find(s); };
    ASSERT_NE(at("Profiles are stored in ~/.config/tovi/config.yaml."), std::string::npos) << r.out;
    ASSERT_NE(at("  add "), std::string::npos) << r.out;
    EXPECT_LT(at("  add "), at("  list "));
    EXPECT_LT(at("  list "), at("  remove "));
    EXPECT_LT(at("  remove "), at("  set-default "));
  }
  // Showing the help must not create the config file.
  EXPECT_FALSE(fileExists(configPath()));
}

}  // namespace
}  // namespace tovi::testing
