// Panel waits end to end at their limits: time-outs beyond what the clock holds, and Ctrl-C or
// SIGTERM while the task runs on.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "e2e/panel_test.h"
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

class AsyncFlowWaitTest : public PanelTest {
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
    mock.reset();
    serveTasks(mock);
    args.insert(args.begin(), {"-o", "json"});
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[4] << ' ' << r.err;
    EXPECT_EQ(r.err.find("gave up"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"status\": \"done\""), std::string::npos) << r.out;
  }

  // Without --wait the hold goes to the mock as given; the client outwaits it.
  mock.reset();
  serveTasks(mock);
  const RunResult once = run({"-o", "json", "zlt", "ask", "result", "9", "--timeout", largest});
  EXPECT_EQ(once.status, 0) << once.err;
  EXPECT_EQ(mock.onlyRequest().query, "response_language=en&timeout_seconds=" + largest);
}

// An interrupted wait tells how to re-attach to the task that runs on, then ends by the signal.
TEST_F(AsyncFlowWaitTest, InterruptedWaitTellsHowToReattach) {
  struct Case {
    std::vector<std::string> args;
    int signal;
    std::string taskPath;
    std::string hint;
  };
  const std::vector<Case> cases = {
      {{"zlt", "audit", "run", "--gdd-text", "G"}, SIGINT, "/audit/9",
       "tovi-cli zlt audit run --resume --task-id 9 --wait"},
      {{"zlt", "brief", "submit", "--request-file", "req.json", "--wait", "--out", "b.json"}, SIGTERM, "/brief/9",
       "tovi-cli zlt brief submit --resume --task-id 9 --wait --out b.json"},
      {{"zlt", "audit", "result", "9", "--wait", "--timeout", "1000"}, SIGTERM, "/audit/9",
       "tovi-cli zlt audit result 9 --wait --timeout 2000"},
      {{"zlt", "ask", "submit", "--question", "q", "--wait", "--fanout-dir", "p", "--out", "r.json"}, SIGTERM,
       "/ask/9", "tovi-cli zlt ask submit --resume --task-id 9 --wait --out r.json --fanout-dir p"},
      {{"zlt", "ask", "result", "9", "--wait"}, SIGINT, "/ask/9", "tovi-cli zlt ask result 9 --wait --timeout 3600"},
  };
  for (const Case& c : cases) {
    mock.reset();
    for (const std::string task : {"audit", "brief", "ask"}) {
      mock.on("POST", "/api/v1/zlt/" + task, dataReply(R"({"task_id":9})"));
      Reply running = dataReply(kRunning);
      running.delay = std::chrono::milliseconds(100);
      mock.on("GET", "/api/v1/zlt/" + task + "/9", running);
    }
    const std::string polled = "/api/v1/zlt" + c.taskPath;
    const auto firstPollSeen = [&] {
      for (const RecordedRequest& req : mock.requests()) {
        if (req.method == "GET" && req.path == polled) return true;
      }
      return false;
    };
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r =
        runAndSignal(args, SignalWhen{c.signal, firstPollSeen});

    EXPECT_EQ(r.status, 128 + c.signal) << c.hint << '\n' << r.err;
    EXPECT_EQ(r.out, "");
    const std::string name = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
    EXPECT_TRUE(r.err.ends_with("Error: interrupted by " + name + " (last poll at " + c.taskPath +
                                ") — the server-side task is STILL RUNNING and already billed; do NOT re-submit, "
                                "re-attach instead\n  resume with: " +
                                c.hint + "\n"))
        << r.err;
  }
}

}  // namespace
}  // namespace tovi::testing
