// zlt audit: a refused submit, and the result command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

class ZltAuditTest : public InProcessTest {
 protected:
  // Each audit test runs against the test profile, so submits and fetches reach the mock service.
  void SetUp() override { useTestProfile(); }
};

TEST_F(ZltAuditTest, SubmitRejected) {
  struct Case {
    std::string answer;
    std::string err;
  };
  // A reply of more than 300 characters with no task_id. The error quotes only its first 300
  // characters and then "…(truncated)".
  const std::string long400 = R"({"status":")" + std::string(400, 'x') + "\"}";
  const std::vector<Case> cases = {
      {R"({"task_id":0,"error":"gdd too long"})", "Error: zlt/audit rejected: gdd too long\n"},
      {long400, "Error: submit to zlt/audit returned no task_id (body: " + long400.substr(0, 300) + "…(truncated))\n"},
  };
  for (const auto& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/audit", dataReply(c.answer));
    const InProcessResult r = run({"zlt", "audit", "run", "--gdd-text", "G"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    // Exactly one request per case: a refused submit is neither retried nor followed by polling.
    EXPECT_EQ(mock.requests().size(), 1u);
  }
}

TEST_F(ZltAuditTest, ResultFetchesUnderTheAuditPath) {
  mock.on("GET", "/api/v1/zlt/audit/a%2Fb", dataReply(R"({"status":"done","score":7})"));
  const InProcessResult r = run({"-o", "json", "zlt", "audit", "result", "a/b", "--timeout", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The result is printed as JSON with its keys sorted, whatever their order in the reply.
  EXPECT_EQ(r.out, "{\n  \"score\": 7,\n  \"status\": \"done\"\n}\n");
  EXPECT_EQ(mock.onlyRequest().query, "response_language=en&timeout_seconds=5");

  const InProcessResult arity = run({"zlt", "audit", "result"});
  EXPECT_EQ(arity.status, 1);
  EXPECT_EQ(arity.err, "Error: accepts 1 arg(s), received 0\n");
}

}  // namespace
}  // namespace tovi::testing
