// The completion callback of the real command tree: every flag that takes a file or a folder
// tells the shell scripts so, whatever the command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

using CompletionTest = InProcessTest;

TEST_F(CompletionTest, PathFlagsAskForFileOrFolderNames) {
  struct Case {
    std::vector<std::string> command;  // the flag last; its value is the word being completed
    std::string printed;
  };
  const std::vector<Case> cases = {
      {{"feedback", "submit", "--file"}, ":file\n"},
      {{"feedback", "resend", "--dir"}, ":folder\n"},
      {{"zlt", "ask", "submit", "--request-file"}, ":file\n"},
      {{"zlt", "ask", "submit", "--out"}, ":file\n"},
      {{"zlt", "ask", "submit", "--fanout-dir"}, ":folder\n"},
      {{"zlt", "brief", "submit", "--request-file"}, ":file\n"},
      {{"zlt", "brief", "submit", "--out"}, ":file\n"},
      {{"zlt", "audit", "run", "--out"}, ":file\n"},
      {{"zlt", "session", "fanout", "--fanout-dir"}, ":folder\n"},
      {{"skill", "install", "-d"}, ":folder\n"},
      {{"update", "install", "--dir"}, ":folder\n"},
      {{"reviews", "list", "--dir"}, ""},  // a sort order, not a folder
      {{"feedback", "submit", "--content"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"__complete"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    args.push_back("");
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << c.command.back() << r.err;
    EXPECT_EQ(r.out, c.printed) << c.command[0] << " " << c.command[1] << " " << c.command.back();
  }
}

}  // namespace
}  // namespace tovi::testing
