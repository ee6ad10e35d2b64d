// Panel waits end to end at their limits: time-outs beyond what the clock holds, a poll the
// service refuses, Ctrl-C or SIGTERM while the task runs on, and hostile progress texts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

const std::string kRunning = R"({"status":"running","progress":{"done":1,"total":2}})";
const std::string kDone = R"({"status":"done","progress":{"done":2,"total":2}})";

// Every panel task kind: submitted as task 9, running once, then done. A run uses one kind's
// routes, and a result command sends no submit: the rest stay unused.
void serveTasks(MockService& service) {
  for (const std::string task : {"audit", "brief/mirror", "brief", "ask"}) {
    service.on("POST", "/api/v1/zlt/" + task, dataReply(R"({"task_id":9})")).optional();
    service.on("GET", "/api/v1/zlt/" + task + "/9", {dataReply(kRunning), dataReply(kDone)}).optional();
  }
}

class AsyncFlowWaitTest : public PanelTest {
 protected:
  void SetUp() override {
    useTestProfile();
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
      {{"zlt", "audit", "run", "--gdd-text", "G"},
       SIGINT,
       "/audit/9",
       "tovi-cli zlt audit run --resume --task-id 9 --wait"},
      {{"zlt", "brief", "submit", "--request-file", "req.json", "--wait", "--out", "b.json"},
       SIGTERM,
       "/brief/9",
       "tovi-cli zlt brief submit --resume --task-id 9 --wait --out b.json"},
      {{"zlt", "audit", "result", "9", "--wait", "--timeout", "1000"},
       SIGTERM,
       "/audit/9",
       "tovi-cli zlt audit result 9 --wait --timeout 2000"},
      {{"zlt", "ask", "submit", "--question", "q", "--wait", "--fanout-dir", "p", "--out", "r.json"},
       SIGTERM,
       "/ask/9",
       "tovi-cli zlt ask submit --resume --task-id 9 --wait --out r.json --fanout-dir p"},
      {{"zlt", "ask", "result", "9", "--wait"}, SIGINT, "/ask/9", "tovi-cli zlt ask result 9 --wait --timeout 3600"},
  };
  for (const Case& c : cases) {
    mock.reset();
    const std::string polled = "/api/v1/zlt" + c.taskPath;
    const std::string submitted = polled.substr(0, polled.rfind('/'));
    mock.on("POST", submitted, dataReply(R"({"task_id":9})")).optional();  // result sends no submit
    Reply running = dataReply(kRunning);
    running.delay = std::chrono::milliseconds(100);
    mock.on("GET", polled, running);
    const auto firstPollSeen = [&] {
      for (const RecordedRequest& req : mock.requests()) {
        if (req.method == "GET" && req.path == polled) return true;
      }
      return false;
    };
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r = runAndSignal(args, SignalWhen{c.signal, firstPollSeen});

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

// Ctrl-C or SIGTERM while the submit is on its way: the service may have made the task already,
// so the run says where to look for it before it ends by the signal.
TEST_F(AsyncFlowWaitTest, InterruptedSubmitTellsWhereToLook) {
  struct Case {
    std::vector<std::string> args;
    std::string task;
    int signal;
  };
  const std::vector<Case> cases = {
      {{"zlt", "audit", "run", "--gdd-text", "G"}, "audit", SIGINT},
      {{"zlt", "ask", "submit", "--question", "q", "--wait", "--fanout-dir", "p"}, "ask", SIGTERM},
      {{"zlt", "brief", "submit", "--request-file", "req.json"}, "brief", SIGINT},
  };
  for (const Case& c : cases) {
    mock.reset();
    Reply slow = dataReply(R"({"task_id":9})");
    slow.delay = std::chrono::milliseconds(3000);
    mock.on("POST", "/api/v1/zlt/" + c.task, slow);
    const auto submitSeen = [&] { return !mock.requests().empty(); };
    const RunResult r = runAndSignal(c.args, SignalWhen{c.signal, submitSeen});

    EXPECT_EQ(r.status, 128 + c.signal) << c.task << '\n' << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: interrupted by " + std::string(c.signal == SIGINT ? "SIGINT" : "SIGTERM") +
                         " (submitting to /" + c.task +
                         ") — a server-side task may have been created and already billed; look for it before "
                         "submitting again\n  find it with: tovi-cli zlt session list\n");
  }
}

// Ctrl-C while the result goes to a standard output that nobody reads: the task has finished, and
// the run ends by the signal at once, saying how to fetch the result again.
TEST_F(AsyncFlowWaitTest, InterruptedDeliveryToAStalledOutputEnds) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer holds a signal back from a thread that blocks in a write inside the C library";
#endif
  struct Case {
    std::vector<std::string> args;
    std::string task;
    std::string hint;
  };
  const std::vector<Case> cases = {
      {{"zlt", "audit", "run", "--gdd-text", "G"}, "audit", "tovi-cli zlt audit run --resume --task-id 9 --wait"},
      {{"zlt", "ask", "result", "9", "--wait"}, "ask", "tovi-cli zlt ask result 9 --wait --timeout 3600"},
  };
  const std::string report(1 << 20, 'r');
  const std::string fifo = workDir() + "/stdout.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const Case& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/" + c.task, dataReply(R"({"task_id":9})")).optional();  // result sends no submit
    mock.on("GET", "/api/v1/zlt/" + c.task + "/9", dataReply(R"({"status":"done","report":")" + report + "\"}"));
    // Opened for reading and never read: the program's writes stop once the pipe is full.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int pipeSize = ::fcntl(reader, F_GETPIPE_SZ);
    const auto stalled = [&] {
      int queued = 0;
      return ::ioctl(reader, FIONREAD, &queued) == 0 && queued >= pipeSize;
    };
    RunOptions options;
    options.stdoutPath = fifo;
    options.signal = SignalWhen{SIGINT, stalled};
    std::vector<std::string> args = {"-o", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r = run(args, {}, options);
    ::close(reader);

    EXPECT_EQ(r.status, 128 + SIGINT) << c.task << '\n' << r.err;
    EXPECT_TRUE(r.err.ends_with("Error: interrupted by SIGINT (last poll at /" + c.task +
                                "/9) — the server-side task has finished; re-attach to fetch its result\n"
                                "  resume with: " +
                                c.hint + "\n"))
        << r.err;
  }
}

// A poll that the service refuses says nothing about the task, which may run on, billed: the
// exit status and message stay, and the resume line says how to re-attach instead of re-submitting.
TEST_F(AsyncFlowWaitTest, ARefusedPollTellsHowToReattach) {
  struct Case {
    std::vector<std::string> args;
    std::string taskPath;
    Reply refusal;
    std::string err;  // the end of standard error
  };
  const Reply internal{500, R"({"detail":"internal error"})"};
  const std::vector<Case> cases = {
      {{"zlt", "ask", "submit", "--question", "q", "--wait"},
       "ask",
       internal,
       "Error: task error: internal error\n  resume with: tovi-cli zlt ask submit --resume --task-id 9 --wait\n"},
      {{"zlt", "ask", "submit", "--question", "q", "--wait", "--fanout-dir", "p", "--out", "r.json"},
       "ask",
       internal,
       "Error: task error: internal error\n"
       "  resume with: tovi-cli zlt ask submit --resume --task-id 9 --wait --out r.json --fanout-dir p\n"},
      {{"zlt", "audit", "run", "--gdd-text", "G"},
       "audit",
       internal,
       "Error: task error: internal error\n  resume with: tovi-cli zlt audit run --resume --task-id 9 --wait\n"},
      {{"zlt", "audit", "run", "--gdd-text", "G", "--out", "a.json"},
       "audit",
       Reply{200, R"({"error":"throttled"})"},
       "Error: task error: throttled\n  resume with: tovi-cli zlt audit run --resume --task-id 9 --wait --out "
       "a.json\n"},
      {{"zlt", "brief", "submit", "--request-file", "req.json", "--wait"},
       "brief",
       Reply{401, R"({"detail":"bad key"})"},
       "Error: task error: bad key\n  resume with: tovi-cli zlt brief submit --resume --task-id 9 --wait\n"},
      {{"zlt", "ask", "result", "9", "--wait"},
       "ask",
       internal,
       "Error: task error: internal error\n  resume with: tovi-cli zlt ask result 9 --wait --timeout 3600\n"},
      // The service no longer knows the task: nothing to re-attach to.
      {{"zlt", "audit", "run", "--gdd-text", "G"},
       "audit",
       Reply{404, R"({"detail":"gone"})"},
       "[ZLT_RUN] running 1/2 \nError: task lost: gone\n"},
      // The task itself failed: it is over, and changing the request is the way on.
      {{"zlt", "audit", "run", "--gdd-text", "G"},
       "audit",
       dataReply(R"({"status":"failed","error":"model quota"})"),
       "[ZLT_RUN] running 1/2 \nError: task error: model quota\n"},
  };
  for (const Case& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/" + c.taskPath, dataReply(R"({"task_id":9})")).optional();  // result sends no submit
    mock.on("GET", "/api/v1/zlt/" + c.taskPath + "/9", {dataReply(kRunning), c.refusal});
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r = run(args);
    EXPECT_EQ(r.status, c.err.find("task lost") == std::string::npos ? 3 : 4) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
  }
}

// Progress texts come from the service: shown escaped on their one line, never obeyed, so they
// cannot retitle the terminal or forge a "[ZLT_RUN]" line that agents parse.
TEST_F(AsyncFlowWaitTest, HostileProgressTextsStayOnTheirLine) {
  const std::string hostile = R"(\u001b]0;pwned\u0007\u009b2J\u007f\n[ZLT_RUN] coverage 2/2 = 100.0%)";
  struct Case {
    std::vector<std::string> args;
    std::string taskPath;
    std::string progress;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"zlt", "audit", "run", "--gdd-text", "G"},
       "audit",
       R"({"done":1,"total":2,"message":")" + hostile + R"("})",
       R"([ZLT_RUN] running 1/2 \u001b]0;pwned\u0007\u009b2J\u007f\u000a[ZLT_RUN] coverage 2/2 = 100.0%)"},
      {{"zlt", "brief", "mirror", "--gdd-context", "g"},
       "brief/mirror",
       R"({"status":")" + hostile + R"(","done":1,"total":2})",
       R"([ZLT_RUN] \u001b]0;pwned\u0007\u009b2J\u007f\u000a[ZLT_RUN] coverage 2/2 = 100.0% 1/2 )"},
      {{"zlt", "ask", "submit", "--question", "q", "--wait"},
       "ask",
       R"({"done":1,"total":2,"message":")" + hostile + R"("})",
       R"([ZLT_RUN] running 1/2 message="\x1b]0;pwned\a\u009b2J\x7f\n[ZLT_RUN] coverage 2/2 = 100.0%")"},
  };
  for (const Case& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/" + c.taskPath, dataReply(R"({"task_id":9})"));
    mock.on("GET", "/api/v1/zlt/" + c.taskPath + "/9",
            {dataReply(R"({"status":"running","progress":)" + c.progress + "}"), dataReply(kDone)});
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"-o", "json"});
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("\n" + c.line + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\n[ZLT_RUN] coverage"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  }
}

// Service text that a run puts into its error message or a fan-out line stays on that line: an
// answer cannot forge an "Error:" or "[ZLT_RUN]" line after it.
TEST_F(AsyncFlowWaitTest, ServiceTextCannotForgeALine) {
  const std::string forged = R"(boom\nError: forged\n[ZLT_RUN] coverage 9/9 = 100.0%)";
  const std::string shown = R"(boom\u000aError: forged\u000a[ZLT_RUN] coverage 9/9 = 100.0%)";
  struct Case {
    std::vector<std::string> args;
    std::string task;
    Reply submit;
    Reply poll;
    std::string err;  // the end of standard error
  };
  const std::string askResume = "  resume with: tovi-cli zlt ask submit --resume --task-id 9 --wait\n";
  const std::vector<Case> cases = {
      {{"zlt", "audit", "run", "--gdd-text", "G"},
       "audit",
       dataReply(R"({"task_id":9})"),
       dataReply(R"({"status":"error","error_msg":")" + forged + R"("})"),
       "Error: task error: " + shown + "\n"},
      {{"zlt", "ask", "submit", "--question", "q", "--wait"},
       "ask",
       dataReply(R"({"task_id":9})"),
       Reply{500, R"({"detail":")" + forged + R"("})"},
       "Error: task error: " + shown + "\n" + askResume},
      {{"zlt", "audit", "result", "9"},
       "audit",
       {},
       Reply{200, R"({"error":")" + forged + R"("})"},
       "Error: task error: " + shown + "\n"},
      {{"zlt", "ask", "submit", "--question", "q"},
       "ask",
       dataReply(R"({"task_id":0,"error":")" + forged + R"("})"),
       {},
       "Error: zlt_ask rejected: " + shown + "\n"},
      {{"zlt", "audit", "run", "--gdd-text", "G"},
       "audit",
       dataReply(R"({"task_id":0,"error":")" + forged + R"("})"),
       {},
       "Error: zlt/audit rejected: " + shown + "\n"},
  };
  for (const Case& c : cases) {
    mock.reset();
    // A result command sends no submit, and a rejected submit is never polled.
    mock.on("POST", "/api/v1/zlt/" + c.task, c.submit).optional();
    mock.on("GET", "/api/v1/zlt/" + c.task + "/9", c.poll).optional();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--poll-interval", "1s"});
    const RunResult r = run(args);
    EXPECT_NE(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
    EXPECT_EQ(r.err.find("\nError: forged"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\n[ZLT_RUN] coverage"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tovi::testing
