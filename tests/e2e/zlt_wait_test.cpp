// Panel waits end to end at their limits: time-outs beyond what the clock holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

const std::string kRunning = R"({"status":"running","progress":{"done":1,"total":2}})";
const std::string kDone = R"({"status":"done","progress":{"done":2,"total":2}})";

// Every panel task kind: submitted as task 9, running once, then done.
void serveTasks(MockService& service) {
  for (const std::string task : {"audit", "brief/mirror", "brief", "ask"}) {
    service.on("POST", "/api/v1/zlt/" + task, dataReply(R"({"task_id":9})"));
    service.on("GET", "/api/v1/zlt/" + task + "/9", {dataReply(kRunning), dataReply(kDone)});
  }
}

class AsyncFlowWaitTest : public CliTest {
 protected:
  void SetUp() override {
    useTestProfile();
    serveTasks(mock);
    writeFile(workDir() + "/req.json", R"({"reference_games":[730],"gdd_context":"ctx"})");
  }
};

// A time-out whose seconds overflow the clock waits as long as the clock holds: the wait goes on
// to the done answer instead of giving up at once after the submit.
TEST_F(AsyncFlowWaitTest, HugeTimeoutsWaitForTheResult) {
  const std::string justOver = "9223372037";  // seconds whose nanoseconds overflow 64 bits
  const std::string largest = "9223372036854775807";
  const std::vector<std::vector<std::string>> cases = {
      {"zlt", "audit", "run", "--gdd-text", "G", "--timeout", justOver},
      {"zlt", "audit", "run", "--gdd-text", "G", "--timeout", largest},
      {"zlt", "brief", "mirror", "--gdd-context", "ctx", "--timeout", largest},
      {"zlt", "brief", "submit", "--request-file", "req.json", "--wait", "--timeout", largest},
      {"zlt", "audit", "result", "9", "--wait", "--timeout", largest},
      {"zlt", "brief", "mirror-result", "9", "--wait", "--timeout", justOver},
      {"zlt", "ask", "result", "9", "--wait", "--timeout", largest},
  };
  for (std::vector<std::string> args : cases) {
    MockService service;
    serveTasks(service);
    args.insert(args.begin(), {"-o", "json"});
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r = run(args, {{"QUILLMERE_ENDPOINT_URL", service.url()}});
    EXPECT_EQ(r.status, 0) << args[4] << ' ' << r.err;
    EXPECT_EQ(r.err.find("gave up"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"status\": \"done\""), std::string::npos) << r.out;
  }

  // Without --wait the hold goes to the service as given; the client outwaits it.
  const RunResult once = run({"-o", "json", "zlt", "ask", "result", "9", "--timeout", largest});
  EXPECT_EQ(once.status, 0) << once.err;
  EXPECT_EQ(mock.onlyRequest().query, "response_language=en&timeout_seconds=" + largest);
}

}  // namespace
}  // namespace tovi::testing
