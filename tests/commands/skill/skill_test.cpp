// The skill group's listing and help, which write nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"
#include "support/same_text.h"

namespace tovi::testing {
namespace {

using SkillTest = InProcessTest;

// The summary is cut with "..." to fit its column, and each skill's folders are listed under it
// with a tree mark. The empty request list shows that listing never reaches the service.
TEST_F(SkillTest, ListShowsEachSkillWithItsSummaryAndFolders) {
  const InProcessResult r = run({"skill", "list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_SAME_TEXT(r.out,
                   "Built-in Skills:\n"
                   "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\n"
                   "  tovi-cli              Query Steam game data (details, time series, reviews, ran...\n"
                   "    \u2514\u2500 references/\n");
  EXPECT_TRUE(mock.requests().empty());
}

// An unknown subcommand prints the group help with status 0 instead of failing. The argument count
// streamed on failure tells which of the two runs broke.
TEST_F(SkillTest, GroupPrintsItsHelp) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"skill"}, {"skill", "nonsense"}}) {
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << args.size();
    EXPECT_EQ(r.err, "");
    for (const char* text : {"Built-in TOVI Skill documentation", "install", "List built-in skills"}) {
      EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
  }
}

}  // namespace
}  // namespace tovi::testing
