// A large answer printed as YAML within an address-space limit: one walk over its text, no tree.
#include <gtest/gtest.h>

#include <string>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

using YamlMemoryTest = CliTest;

TEST_F(YamlMemoryTest, ALargeAnswerPrintsWithinFewTimesItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any small limit allows";
#endif
  // 40 MB of rows; built as a tree, their YAML took more than 400 MB.
  std::string rows = R"({"data": [)";
  for (int i = 0; rows.size() < (std::size_t{40} << 20); ++i)
    rows += R"({"id": )" + std::to_string(1000000 + i) + R"(, "name": "caf\u00e9 )" + std::to_string(i) +
            R"(", "region": "EU", "score": 12.5, "active": true, "owner": null},)";
  rows += "{}]}";
  useTestProfile();
  mock.on("GET", "/api/v1/zlt/ask/t1", Reply{200, rows});
  RunOptions limited;
  limited.addressSpaceKiB = 256 << 10;
  limited.stdoutPath = "/dev/null";
  const RunResult r = run({"-o", "yaml", "zlt", "ask", "result", "t1"}, {}, limited);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tovi::testing
