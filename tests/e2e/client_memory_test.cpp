// An answer larger than the memory the program may take: the error says so.
#include <gtest/gtest.h>

#include <string>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

using ClientMemoryTest = CliTest;

TEST_F(ClientMemoryTest, AnAnswerWithoutRoomIsReportedAsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any small limit allows";
#endif
  // The largest answer whose room the client takes at once, announced to a program that may
  // map no more than that in all.
  constexpr std::size_t kAnnounced = std::size_t{256} << 20;
  useTestProfile();
  mock.on("GET", "/api/v1/apps/730", Reply::brokenConnection(kAnnounced));
  RunOptions small;
  small.addressSpaceKiB = kAnnounced >> 10;
  const RunResult r = run({"apps", "get", "730"}, {}, small);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Error: failed to read response: out of memory (answer of " + std::to_string(kAnnounced) + " bytes)\n");
}

}  // namespace
}  // namespace tovi::testing
