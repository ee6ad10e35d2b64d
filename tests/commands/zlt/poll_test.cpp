// The wait's behaviour that needs no service: an expired deadline and the progress printer.
#include "commands/zlt/poll.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "commands/zlt/exit_error.h"

namespace tovi::zlt {
namespace {

using namespace std::chrono_literals;

TEST(PollTaskWithProgressTest, ExpiredDeadlineEndsBeforeAnyClient) {
  // The command has no profile flag and no profiles exist: reaching the client would fail otherwise.
  cli::Command cmd("result");
  bool called = false;
  try {
    pollTaskWithProgress(
        cmd, [&](const ProgressUpdate&) { called = true; }, "/ask/9", 10, std::chrono::steady_clock::now() - 1s,
        "tovi-cli zlt ask result 9 --wait");
    FAIL() << "no error";
  } catch (const ExitError& e) {
    EXPECT_EQ(e.exitCode(), 5);
    EXPECT_EQ(std::string(e.what()),
              "gave up waiting after 0s (last poll at /ask/9) — the server-side task is STILL RUNNING and already "
              "billed; do NOT re-submit, re-attach instead\n"
              "  resume with: tovi-cli zlt ask result 9 --wait\n"
              "  (raise the local wait with --timeout <seconds>)");
  }
  EXPECT_FALSE(called);
}

TEST(ProgressPrinterTest, PrintsChangedLinesOnly) {
  const ProgressCallback print = newProgressPrinter();
  ::testing::internal::CaptureStderr();
  print({"running", 1, 4, "", {}, {}});
  print({"running", 1, 4, "", {3}, {3}});
  print({"running", 2, 4, "scoring", {}, {}});
  print({"running", 2, 4, "scoring", {}, {}});
  print({"running", 1, 4, "", {}, {}});
  print({"done", 4, 4, "", {}, {}});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[ZLT_RUN] running 1/4 \n"
            "[ZLT_RUN] running 2/4 scoring\n"
            "[ZLT_RUN] running 1/4 \n"
            "[ZLT_RUN] done 4/4 \n");
}

}  // namespace
}  // namespace tovi::zlt
