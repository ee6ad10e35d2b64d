// The wait's behaviour that needs no service: an expired deadline and the progress printer.
#include "commands/zlt/task/task_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "cliutil/context.h"
#include "commands/zlt/task/task_errors.h"
#include "support/test_context.h"

namespace tovi::commands::zlt::task {
namespace {

using namespace std::chrono_literals;

TEST(AwaitTaskTest, ExpiredDeadlineEndsBeforeAnyClient) {
  const std::string sentence =
      "gave up waiting after 0s (last poll at /ask/9) — the server-side task is STILL RUNNING and already "
      "billed; do NOT re-submit, re-attach instead\n"
      "  resume with: tovi-cli zlt ask result 9 --wait";
  // The advice to raise --timeout only where the command has the flag.
  for (const bool hasTimeout : {true, false}) {
    // No profile flag and no profiles exist: reaching the client would fail otherwise.
    const tovi::testing::StreamContext streams;
    bool called = false;
    try {
      awaitTask(
          streams.context,
          TaskWait{"/ask/9", "en", 10, streams.clock->steadyNow() - 1s, "tovi-cli zlt ask result 9 --wait", hasTimeout},
          [&](const ProgressUpdate&) { called = true; }, nullptr, [&](const std::string&) { called = true; });
      FAIL() << "no error";
    } catch (const ExitError& e) {
      EXPECT_EQ(e.exitCode(), 5);
      EXPECT_EQ(std::string(e.what()),
                sentence + (hasTimeout ? "\n  (raise the local wait with --timeout <seconds>)" : ""));
    }
    EXPECT_FALSE(called);
  }
}

// Timeouts the clock cannot hold wait as long as it can instead of overflowing into the past.
TEST(WaitLimitsTest, SaturateAtTheClocksEnd) {
  using std::chrono::steady_clock;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const auto now = steady_clock::now();
  EXPECT_EQ(deadlineAfter(now, 60), now + 60s);
  for (const std::int64_t huge : {std::int64_t{9223372037}, kMax / 1000, kMax}) {
    EXPECT_EQ(deadlineAfter(now, huge), steady_clock::time_point::max()) << huge;
    EXPECT_EQ(heldRequestTimeout(huge), std::chrono::duration_cast<std::chrono::seconds>(steady_clock::duration::max()))
        << huge;
  }
  EXPECT_EQ(heldRequestTimeout(10), 25s);
}

TEST(ProgressPrinterTest, PrintsChangedLinesOnly) {
  tovi::testing::StreamContext streams;
  const ProgressCallback print = newProgressPrinter(streams.context);
  print({"running", 1, 4, "", {}, {}});
  print({"running", 1, 4, "", {3}, {3}});
  print({"running", 2, 4, "scoring", {}, {}});
  print({"running", 2, 4, "scoring", {}, {}});
  print({"running", 1, 4, "", {}, {}});
  print({"done", 4, 4, "", {}, {}});
  EXPECT_EQ(streams.takeErr(),
            "[ZLT_RUN] running 1/4 \n"
            "[ZLT_RUN] running 2/4 scoring\n"
            "[ZLT_RUN] running 1/4 \n"
            "[ZLT_RUN] done 4/4 \n");
}

}  // namespace
}  // namespace tovi::commands::zlt::task
