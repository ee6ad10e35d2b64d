// The progress lines of an ask wait.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/zlt/ask.h"
#include "support/test_context.h"

namespace tovi::commands::zlt {
namespace {

// newAskProgressPrinter writes one "[ZLT_RUN] " line per update to the context's error stream.
// "new=[…]" comes from the update's last list, not the one before it. The message is quoted with
// escapes. A "done" update shows done/total with total in both places when total is above zero
// (9/10 prints 10/10), keeps 4/0 as it is, and reports the last list's size as final-fanout. A
// status such as "queued" prints nothing at all.
TEST(AskProgressTest, Lines) {
  struct Case {
    task::ProgressUpdate update;
    std::optional<std::string> line;
  };
  const std::vector<Case> cases = {
      {{"pending", 0, 10, "", {}, {}}, "pending 0/10"},
      {{"running", 3, 10, "", {12, 15, 3}, {12, 15}}, "running 3/10 new=[12 15]"},
      {{"running", 3, 10, "step \"2\"\n", {}, {}}, R"(running 3/10 message="step \"2\"\n")"},
      {{"running", 4, 10, "ok", {}, {7}}, R"(running 4/10 new=[7] message="ok")"},
      {{"done", 9, 10, "finished", {}, {}}, "done 10/10"},
      {{"done", 4, 0, "", {}, {}}, "done 4/0"},
      {{"done", 10, 10, "", {}, {1, 2, 3}}, "done 10/10 final-fanout=+3"},
      {{"queued", 1, 2, "x", {}, {5}}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh context and a fresh printer for each case, so no case's output depends on what an
    // earlier update printed.
    tovi::testing::StreamContext streams;
    newAskProgressPrinter(streams.context)(c.update);
    EXPECT_EQ(streams.takeErr(), c.line ? "[ZLT_RUN] " + *c.line + "\n" : "") << c.update.status;
  }
}

}  // namespace
}  // namespace tovi::commands::zlt
