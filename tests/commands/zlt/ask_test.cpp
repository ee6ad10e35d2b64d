// zlt ask result and sample: the request each sends and what it prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

using ZltAskTest = InProcessTest;

TEST_F(ZltAskTest, ResultAndSample) {
  useTestProfile();
  // The task id "a/b" is percent-encoded into a single path segment, so the slash cannot split the
  // route.
  mock.on("GET", "/api/v1/zlt/ask/a%2Fb", dataReply(R"({"status":"done","x":1})"));
  const InProcessResult result = run({"-o", "json", "zlt", "ask", "result", "a/b", "--timeout", "5"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\n  \"status\": \"done\",\n  \"x\": 1\n}\n");
  // --timeout travels as timeout_seconds next to the default response_language=en, with the query
  // keys in sorted order.
  EXPECT_EQ(mock.onlyRequest().query, "response_language=en&timeout_seconds=5");

  // An argument-count failure stops the command before any request is made.
  const InProcessResult arity = run({"zlt", "ask", "result"});
  EXPECT_EQ(arity.status, 1);
  EXPECT_EQ(arity.err, "Error: accepts 1 arg(s), received 0\n");

  const InProcessResult noQuestion = run({"zlt", "ask", "sample"});
  EXPECT_EQ(noQuestion.status, 1);
  // sample refuses to run without at least one --question, so no request is sent for it.
  EXPECT_EQ(noQuestion.err, "Error: at least one --question is required (used to seed tag identification)\n");

  // Clearing the routes and the recorded requests here means expectOnlyRequest sees only the
  // sample's POST.
  mock.reset();
  mock.on("POST", "/api/v1/zlt/ask",
          dataReply(R"({"sampling_mode":"diversity","pool_size":900,"optimal_size":40,"extra":1})"));
  const InProcessResult sample = run({"-o", "json", "zlt", "ask", "sample", "--question", "q", "--genre", "rpg"});
  EXPECT_EQ(sample.status, 0) << sample.err;
  EXPECT_NE(sample.out.find("\"optimal_size\": 40"), std::string::npos) << sample.out;
  // The sample reply is printed with only its declared fields: optimal_size survives and the
  // unknown "extra" is dropped.
  EXPECT_EQ(sample.out.find("extra"), std::string::npos);
  // sample posts to the ask path with dry_run=true in the query. Its body holds the repeated
  // --question values as a list, the genre, and the default language, with keys sorted.
  expectOnlyRequest(
      {"POST", "/api/v1/zlt/ask", "dry_run=true", R"({"genre":"rpg","questions":["q"],"response_language":"en"})"});
}

}  // namespace
}  // namespace tovi::testing
