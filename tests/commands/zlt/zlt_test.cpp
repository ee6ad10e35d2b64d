// The zlt group: its help, sub-groups and the --response-language check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

class ZltGroupTest : public InProcessTest {};

// A group run without a subcommand prints its usage with status 0 and sends nothing. The ask case
// shows that a valid language flag alone does not make it run anything.
TEST_F(ZltGroupTest, BareGroupsPrintTheirHelp) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"zlt"},
                                               {"zlt", "query"},
                                               {"zlt", "tasks"},
                                               {"zlt", "ask", "--response-language", "zh"}}) {
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << args.back();
    EXPECT_EQ(r.err, "") << args.back();
    // Only args[0], always "zlt", goes into the expected usage prefix, so every group's usage line
    // must begin with "tovi-cli zlt".
    EXPECT_NE(r.out.find("Usage:\n  tovi-cli " + args[0]), std::string::npos) << r.out;
  }
  EXPECT_TRUE(mock.requests().empty());
}

// The help is searched with a moving offset, so each heading and command name must appear after
// the one before. The two leading blanks and the trailing blank keep a name from matching inside a
// longer word.
TEST_F(ZltGroupTest, HelpListsTheFourGroupsInOrder) {
  const std::string help = run({"zlt"}).out;
  // rfind from position 0 checks that the help begins with this sentence.
  EXPECT_EQ(help.rfind("ZLT (Zeltmoor) gives access to about 54,000 real gamer personas", 0), 0u) << help;
  EXPECT_NE(help.find("Run 'tovi-cli zlt query stats' for the live pool size."), std::string::npos);
  const std::vector<std::string> inOrder = {
      "Data:",     "  query ", "  taxonomy ", "Research & Analysis:",
      "  ask ",    "  audit ", "  brief ",    "Audience Discovery:",
      "  cohort ", "Session:", "  session ",  "  tasks ",
  };
  std::size_t at = 0;
  for (const auto& piece : inOrder) {
    const std::size_t found = help.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " after offset " << at << " in\n" << help;
    // The offset moves to the match itself, so the next piece must be found at or after it.
    at = found;
  }
  // The root help lists zlt under its own group heading.
  EXPECT_NE(run({"--help"}).out.find("ZLT (Zeltmoor):\n  zlt "), std::string::npos);
}

// The language check runs before any request. Values are case sensitive, so "EN" is refused, and
// an empty value is refused too.
TEST_F(ZltGroupTest, ResponseLanguageIsChecked) {
  useTestProfile();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"zlt", "--response-language", "fr"}, "Error: --response-language must be 'zh' or 'en', got: fr\n"},
      {{"zlt", "query", "--response-language", "EN"}, "Error: --response-language must be 'zh' or 'en', got: EN\n"},
      {{"zlt", "tasks", "cancel", "7", "--response-language="},
       "Error: --response-language must be 'zh' or 'en', got: \n"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_TRUE(mock.requests().empty());

  // Help runs no hook.
  auto help = run({"zlt", "--help", "--response-language", "fr"});
  // With --help the invalid language passes, because the check is not run.
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
}

// A misspelt sub-group is reported as an unknown command with status 1.
TEST_F(ZltGroupTest, UnknownSubGroup) {
  auto r = run({"zlt", "querry"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: unknown command \"querry\" for \"tovi-cli zlt\"\n");
}

// The flag is searched for only after the Global Flags heading, so a leaf must list it as
// inherited from the zlt group, with its default en.
TEST_F(ZltGroupTest, LeavesInheritTheLanguageFlag) {
  const std::string help = run({"zlt", "tasks", "cancel", "--help"}).out;
  const std::size_t global = help.find("Global Flags:");
  ASSERT_NE(global, std::string::npos) << help;
  EXPECT_NE(help.find("--response-language string   Response language: zh (简体中文) | en (English) (default \"en\")",
                      global),
            std::string::npos)
      << help;
}

}  // namespace
}  // namespace tovi::testing
