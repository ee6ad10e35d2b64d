// zlt brief mirror: the body it posts from the flags the user set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

using ZltBriefTest = InProcessTest;

// Only flags the user actually gave go into the body, plus response_language, which defaults to
// "en". Keys are sorted. --n is sent as a number. --questions "x, y" stays a single list item: the
// value is not split on its comma.
TEST_F(ZltBriefTest, MirrorSendsWhatTheUserSet) {
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  const std::vector<Case> cases = {
      {{"--gdd-context", "g"}, R"({"gdd_context":"g","response_language":"en"})"},
      {{"--gdd-context", "g", "--n", "25"}, R"({"gdd_context":"g","n":25,"response_language":"en"})"},
      {{"--gdd-context",
        "g",
        "--gdd-name",
        "(unknown GDD)",
        "--questions",
        "x, y",
        "--n",
        "40",
        "--source",
        "s",
        "--model-tag",
        "zlt-2606",
        "--real-user-threshold",
        "7",
        "--model",
        "m",
        "--client-token",
        "t",
        "--response-language",
        "zh"},
       R"j({"client_token":"t","gdd_context":"g","gdd_name":"(unknown GDD)","model":"m","model_tag":"zlt-2606",)j"
       R"("n":40,"questions":["x, y"],"real_user_threshold":7,"response_language":"zh","source":"s"})"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    // The reply is a submit acknowledgement, since --wait=false returns right after submitting
    // instead of polling the task.
    mock.on("POST", "/api/v1/zlt/brief/mirror", dataReply(R"({"task_id":4,"estimated_seconds":60})"));
    std::vector<std::string> args = {"-o", "json", "zlt", "brief", "mirror", "--wait=false"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Even with -o json, the submit notice with task id and estimated seconds goes to the error
    // stream, and standard output holds only the reply.
    EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=4 estimated_seconds=60\n");
    EXPECT_EQ(r.out, "{\n  \"estimated_seconds\": 60,\n  \"task_id\": 4\n}\n");
    EXPECT_EQ(mock.onlyRequest().body, c.body);
  }
}

}  // namespace
}  // namespace tovi::testing
