// zlt audit: the run body, a refused submit, and the result command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

const std::string kSubmitted = R"({"task_id":9,"status":"pending","estimated_seconds":20})";

class ZltAuditTest : public InProcessTest {
 protected:
  void SetUp() override { useTestProfile(); }
};

TEST_F(ZltAuditTest, RunSendsWhatTheUserSet) {
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  const std::vector<Case> cases = {
      {{"--gdd-text", "G"}, R"({"gdd_text":"G","response_language":"en"})"},
      // Defaults given explicitly are sent; a switch set to false too.
      {{"--gdd-text",
        "G",
        "--model",
        "gemini-flash",
        "--category-filter",
        "design",
        "--auto-ask=false",
        "--top-blindspots",
        "3",
        "--ask-sample-size",
        "0",
        "--ask-model",
        "m2",
        "--ask-source",
        "steam_review",
        "--ask-model-tag",
        "zlt-2606",
        "--target-tags",
        "1,2",
        "--target-tags",
        "3",
        "--response-mode",
        "full",
        "--client-token",
        "t 1",
        "--response-language",
        "zh"},
       R"({"ask_model":"m2","ask_model_tag":"zlt-2606","ask_sample_size":0,"ask_source":"steam_review",)"
       R"("auto_ask":false,"category_filter":"design","client_token":"t 1","gdd_text":"G","model":"gemini-flash",)"
       R"("response_language":"zh","response_mode":"full","target_tags":[1,2,3],"top_blindspots":3})"},
      {{"--gdd-text", "a,b", "--auto-ask"}, R"({"auto_ask":true,"gdd_text":"a,b","response_language":"en"})"},
  };
  for (const auto& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/audit", dataReply(kSubmitted));
    std::vector<std::string> args = {"-o", "json", "zlt", "audit", "run", "--wait=false", "ignored"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=9 estimated_seconds=20\n");
    EXPECT_EQ(r.out, "{\n  \"estimated_seconds\": 20,\n  \"status\": \"pending\",\n  \"task_id\": 9\n}\n");
    expectOnlyRequest({"POST", "/api/v1/zlt/audit", "", c.body}, c.body);
  }
}

TEST_F(ZltAuditTest, SubmitRejected) {
  struct Case {
    std::string answer;
    std::string err;
  };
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
    EXPECT_EQ(mock.requests().size(), 1u);
  }
}

TEST_F(ZltAuditTest, ResultFetchesUnderTheAuditPath) {
  mock.on("GET", "/api/v1/zlt/audit/a%2Fb", dataReply(R"({"status":"done","score":7})"));
  const InProcessResult r = run({"-o", "json", "zlt", "audit", "result", "a/b", "--timeout", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\n  \"score\": 7,\n  \"status\": \"done\"\n}\n");
  EXPECT_EQ(mock.onlyRequest().query, "response_language=en&timeout_seconds=5");

  const InProcessResult arity = run({"zlt", "audit", "result"});
  EXPECT_EQ(arity.status, 1);
  EXPECT_EQ(arity.err, "Error: accepts 1 arg(s), received 0\n");
}

}  // namespace
}  // namespace tovi::testing
