// Submitting, waiting, resuming and collecting a panel task against the mock service: progress
// lines, exit statuses, the requests sent and the files written.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/execute.h"
#include "client/client.h"
#include "cliutil/client_factory.h"
#include "cliutil/context.h"
#include "cliutil/param.h"
#include "cliutil/print.h"
#include "cliutil/request.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/task.h"
#include "commands/zlt/task/task_wait.h"
#include "errors/errors.h"
#include "support/cli_runner.h"
#include "support/mock_service.h"
#include "support/test_context.h"
#include "types/zlt_types.h"

namespace tovi::commands::zlt::task {
namespace {

using cliutil::Request;
using tovi::testing::dataReply;
using tovi::testing::Reply;
using namespace std::chrono_literals;

// The result of one run: the exit status from errors::exitCodeOf, plus the captured stdout and
// stderr.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;  // progress lines, then the final error as the program entry prints it
};

// An audit whose body is two of its flags and the response language.
client::Body probeBody(const TaskRun& run) {
  client::Body body;
  cliutil::applyParams(body, run.rows,
                       std::to_array<cliutil::Param>({
                           cliutil::textParam("gdd-text", "gdd_text", "", "").sent(cliutil::Send::ifSet),
                           cliutil::intParam("top-blindspots", "top_blindspots", 3, ""),
                       }));
  // panel is bound to --response-language in SetUp, so this reads the value of the current run.
  body.set("response_language", std::string_view(run.panel.language()));
  return body;
}

// The path is appended to the panel prefix, giving /api/v1/zlt/audit for submits and
// /api/v1/zlt/audit/<id> for polls and results.
const TaskKind kProbeTask{.path = "/audit", .body = probeBody};

// The program's frame in miniature, with a "zlt" group that binds --response-language as the
// panel's does and a "zlt probe" group under it holding a submit command and a result command
// built the way the panel's async commands are, on a context with string streams and a clock
// that only the waits' pauses and the service move.
class AsyncFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.configDir = home.path() + "/tovi";
    // The one profile's api_key is what every request carries as "Bearer test-key".
    tovi::testing::writeFile(home.path() + "/tovi/config.yaml",
                             "default_profile: test\nprofiles:\n    test:\n        api_key: test-key\n");
    context.dataBaseURL = mock.url();

    root = std::make_unique<cli::Command>("tovi-cli");
    // Printed results go to the string stream that run() later takes from.
    root->setOut(streams.out);
    // As the program's root hook does: the run's format goes into the context.
    root->persistentFlags()
        .addText("profile", 'p', "", "")
        .addText("output", 'o', "table", "")
        .bind(&context.options.outputFormat);
    cli::Command& zlt = root->addCommand(std::make_unique<cli::Command>("zlt"));
    // Persistent, so every command under zlt, both submit and result, accepts --response-language,
    // and panel.language() returns the parsed value.
    zlt.persistentFlags().addText("response-language", '\0', "en", "").bind(&panel.responseLanguage);
    cli::Command& probe = zlt.addCommand(std::make_unique<cli::Command>("probe"));

    auto submit = std::make_unique<cli::Command>("run");
    submit->flags().addText("gdd-text", '\0', "", "").addInt("top-blindspots", '\0', 3, "");
    // addAsyncTask supplies the flags the tests pass but the command does not declare: --wait,
    // --out, --resume, --task-id, --poll-interval and --timeout.
    addAsyncTask(context, panel, *submit, kProbeTask);
    probe.addCommand(std::move(submit));

    auto typed = std::make_unique<cli::Command>("typed");
    typed->flags().addBool("post", '\0', false, "");
    // Without --post it GETs the taxonomy version; with it, it POSTs min_pool_n=5 to the lattice
    // route. Both replies are decoded into typed records and printed in the run's output format.
    typed->run = [this](cli::Command& cmd, const std::vector<std::string>&) {
      if (!cmd.changed("post")) {
        const Request request = Request::get(std::string(kPanelPrefix) + "/taxonomy/version");
        cliutil::print(request.send<types::ZLTTaxonomyVersion>(cliutil::getClient(context)), context);
        return;
      }
      const Request request = Request::post(std::string(kPanelPrefix) + "/cohort/lattice").set("min_pool_n", 5);
      cliutil::print(request.send<types::ZLTCohortLatticeResponse>(cliutil::getClient(context)), context);
    };
    probe.addCommand(std::move(typed));

    auto ids = std::make_unique<cli::Command>("ids");
    ids->run = [this](cli::Command&, const std::vector<std::string>&) {
      // Each progress call's new ids are recorded in reported. The hold of 1 second is sent as
      // timeout_seconds=1.
      awaitTask(
          context, TaskWait{.taskPath = "/ask/3", .responseLanguage = panel.language(), .holdSeconds = 1},
          [this](const ProgressUpdate& p) { reported.push_back(p.newIDs); }, nullptr, [](const std::string&) {});
    };
    probe.addCommand(std::move(ids));
    // Uses the same task kind as the submit command, so results are fetched from /audit/<task_id>.
    probe.addCommand(newTaskResultCmd(context, panel, "result <task_id>", "Fetch a probe result", "", kProbeTask));
  }

  Outcome run(const std::vector<std::string>& words) {
    Outcome o;
    std::string failure;
    // Does what the program entry does: an exception becomes an exit code, and its message is
    // appended as "Error: ..." after any progress lines already written to stderr.
    try {
      cli::execute(*root, words);
    } catch (const std::exception& e) {
      o.status = errors::exitCodeOf(e);
      failure = "Error: " + std::string(e.what()) + "\n";
    }
    // Taking the text empties the streams, so a second run in the same test sees only its own
    // output.
    o.out = streams.takeOut();
    o.err = streams.takeErr() + failure;
    return o;
  }

  std::string path(const std::string& name) const { return home.path() + "/" + name; }

  // A service that holds each poll for the hold, on the run's clock, before it answers.
  tovi::testing::MockService::Handler holdFor(std::chrono::milliseconds hold, std::string dataJSON) {
    return [this, hold, dataJSON](const tovi::testing::RecordedRequest&) {
      streams.clock->advance(hold);
      return dataReply(dataJSON);
    };
  }

  tovi::testing::MockService mock;
  tovi::testing::TempDir home;
  tovi::testing::StreamContext streams;
  cliutil::Context& context = streams.context;
  PanelOptions panel;
  std::unique_ptr<cli::Command> root;
  std::vector<std::vector<std::int64_t>> reported;  // the new ids of each progress call of "probe ids"
};

// The score is beyond the int64 range. The written file still equals this text byte for byte, so
// the file holds the raw answer, not a re-encoded copy.
const std::string kDone = R"({"status": "done", "progress": {"done": 3, "total": 3},
  "report": {"blind_spots": ["economy"], "score": 12345678901234567890}})";

TEST_F(AsyncFlowTest, SubmitWaitsAndWritesTheResultFile) {
  mock.on("POST", "/api/v1/zlt/audit", dataReply(R"({"task_id": 77, "estimated_seconds": 30, "status": "queued"})"));
  mock.on("GET", "/api/v1/zlt/audit/77",
          {dataReply(R"({"status": "pending", "progress": {"total": 3}})"),
           dataReply(R"({"status": "running", "progress": {"done": 1, "total": 3, "message": "scoring"}})"),
           dataReply(R"({"status": "running", "progress": {"done": 1, "total": 3, "message": "scoring"}})"),
           dataReply(R"({"status": "running", "progress": {"status": "judging", "done": 2, "total": 3}})"),
           dataReply(kDone)});
  const std::string out = path("results/run1.json");
  // --poll-interval 3.9s is sent as timeout_seconds=3, cut to whole seconds. --out points into a
  // folder that does not exist yet.
  const Outcome o = run({"zlt", "probe", "run", "--gdd-text", "A <GDD>", "--poll-interval", "3.9s", "--out", out});

  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  // The submitted line comes first. The two identical running answers give a single progress line,
  // and a progress "status" (judging) replaces the top-level status in the line. A missing done
  // count prints as 0.
  EXPECT_EQ(o.err,
            "[ZLT_RUN] submitted task_id=77 estimated_seconds=30\n"
            "[ZLT_RUN] pending 0/3 \n"
            "[ZLT_RUN] running 1/3 scoring\n"
            "[ZLT_RUN] judging 2/3 \n"
            "[ZLT_RUN] done 3/3 \n"
            "[ZLT_RUN] wrote " +
                out + "\n");
  EXPECT_EQ(tovi::testing::readFile(out), kDone);
  EXPECT_EQ(tovi::testing::fileMode(out), 0644u);
  // The folder did not exist at submit time, so there is no task file.
  EXPECT_FALSE(tovi::testing::fileExists(path("results/_task.json")));

  const auto requests = mock.requests();
  // One POST and five polls, one for each queued answer: the wait stops at the first done.
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, R"({"gdd_text":"A \u003cGDD\u003e","response_language":"en"})");
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    EXPECT_EQ(requests[i].query, "timeout_seconds=3&response_language=en");
    EXPECT_EQ(requests[i].header("Authorization"), "Bearer test-key");
  }
}

TEST_F(AsyncFlowTest, SubmitWithoutWait) {
  const std::string answer = R"({"task_id": 8, "status": "queued"})";
  mock.on("POST", "/api/v1/zlt/audit", dataReply(answer));
  std::filesystem::create_directories(path("out"));

  // Without waiting, the submit answer itself is the output. A missing estimated_seconds is
  // reported as 0.
  const Outcome printed =
      run({"-o", "json", "zlt", "probe", "run", "--wait=false", "--top-blindspots", "3", "--response-language", "zh"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.err, "[ZLT_RUN] submitted task_id=8 estimated_seconds=0\n");
  EXPECT_EQ(printed.out, "{\n  \"status\": \"queued\",\n  \"task_id\": 8\n}\n");
  EXPECT_EQ(mock.onlyRequest().body, R"({"response_language":"zh","top_blindspots":3})");

  const Outcome saved = run({"zlt", "probe", "run", "--wait=false", "--out", path("out/r.json")});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, "");
  EXPECT_EQ(saved.err,
            "[ZLT_RUN] submitted task_id=8 estimated_seconds=0\n[ZLT_RUN] wrote " + path("out/r.json") + "\n");
  EXPECT_EQ(tovi::testing::readFile(path("out/r.json")), answer);
  // Because the folder exists, a task file is written beside --out. It records the request file
  // (empty here), an integer submit time, and the task id.
  EXPECT_TRUE(std::regex_match(tovi::testing::readFile(path("out/_task.json")),
                               std::regex(R"(\{\n  "request_file": "",\n  "submitted_at": \d+,\n  "task_id": 8\n\})")));
}

TEST_F(AsyncFlowTest, TaskFileOfABareOutPathLandsInTheWorkingFolder) {
  mock.on("POST", "/api/v1/zlt/audit", dataReply(R"({"task_id": 0, "session_id": 42})"));
  const auto previous = std::filesystem::current_path();
  // The working folder is restored right after run, which catches every exception, so later tests
  // do not inherit it.
  std::filesystem::current_path(home.path());
  const Outcome o = run({"zlt", "probe", "run", "--wait=false", "--out", "out.json"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(o.status, 0) << o.err;
  // task_id 0 falls back to session_id 42. The wrote line repeats the --out path exactly as given.
  EXPECT_EQ(o.err, "[ZLT_RUN] submitted task_id=42 estimated_seconds=0\n[ZLT_RUN] wrote out.json\n");
  EXPECT_NE(tovi::testing::readFile(path("_task.json")).find("\"task_id\": 42"), std::string::npos);
}

// The task a submit answer names: task_id, else session_id; without one, the service's refusal
// or the answer itself, cut at 300 bytes, its text kept on the message's line.
TEST_F(AsyncFlowTest, SubmitAnswersNameTheTask) {
  struct Case {
    std::string answer;
    std::string submitted;  // the submitted line's fields; empty: the run fails
    std::string error;
  };
  // This answer is longer than the 300-byte cut, so the message shows its first 300 bytes followed
  // by "…(truncated)".
  const std::string long400 = R"({"status":"queued","note":")" + std::string(400, 'x') + R"("})";
  const std::vector<Case> cases = {
      {R"({"task_id": 12, "estimated_seconds": 90})", "task_id=12 estimated_seconds=90", ""},
      {R"({"task_id": 0, "session_id": 42})", "task_id=42 estimated_seconds=0", ""},
      {R"({"task_id": 5, "error": "queue is long"})", "task_id=5 estimated_seconds=0", ""},
      {R"({"task_id": -1, "error": "gdd_text too short"})", "", "zlt/audit rejected: gdd_text too short"},
      {R"({"status": "queued"})", "", R"(submit to zlt/audit returned no task_id (body: {"status": "queued"}))"},
      {long400, "", "submit to zlt/audit returned no task_id (body: " + long400.substr(0, 300) + "…(truncated))"},
      {R"({"task_id": -1, "error": "short\nError: forged"})", "", R"(zlt/audit rejected: short\u000aError: forged)"},
      {"{\"status\":\n\"queued\"}", "", R"(submit to zlt/audit returned no task_id (body: {"status":\u000a"queued"}))"},
      {R"({"task_id": "12"})", "",
       "failed to parse submit response: cannot unmarshal string into field submitAnswer.task_id of type int64"},
  };
  for (const auto& c : cases) {
    // Each case registers its own answer for the same route, and the expectations show the new
    // answer is the one served.
    mock.on("POST", "/api/v1/zlt/audit", dataReply(c.answer));
    const Outcome o = run({"zlt", "probe", "run", "--wait=false"});
    EXPECT_EQ(o.status, c.submitted.empty() ? 1 : 0) << c.answer;
    EXPECT_EQ(o.err, c.submitted.empty() ? "Error: " + c.error + "\n" : "[ZLT_RUN] submitted " + c.submitted + "\n");
  }
}

// The resume line repeats the command path, the task and the --out path as given.
TEST_F(AsyncFlowTest, TheResumeLineNamesTheCommandAndOutPath) {
  // The --out path is repeated verbatim, space included, with no quoting.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "tovi-cli zlt probe run --resume --task-id 77 --wait"},
      {{"--out", "out dir/r.json"}, "tovi-cli zlt probe run --resume --task-id 77 --wait --out out dir/r.json"},
  };
  for (const auto& [out, hint] : cases) {
    // A 401 on a poll counts as a task error (exit 3) and leaves the task running, so the resume
    // line is printed.
    mock.on("GET", "/api/v1/zlt/audit/77", Reply{401, R"({"message":"bad key"})"});
    std::vector<std::string> args = {"zlt", "probe", "run", "--resume", "--task-id", "77"};
    args.insert(args.end(), out.begin(), out.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.status, 3) << hint;
    EXPECT_EQ(o.err, "[ZLT_RUN] resuming task_id=77\nError: task error: bad key\n  resume with: " + hint + "\n");
  }
}

TEST_F(AsyncFlowTest, SubmitRefusals) {
  struct Case {
    Reply reply;
    std::string err;
  };
  // Even with a task_id of 0, an "error" field with no session_id makes the submit a refusal. A
  // non-object answer fails to parse. An HTTP 500 on submit is a plain API error (status 1), not a
  // lost task.
  const std::vector<Case> cases = {
      {dataReply(R"({"task_id": 0, "status": "rejected", "error": "gdd_text too short"})"),
       "Error: zlt/audit rejected: gdd_text too short\n"},
      {dataReply(R"({"status": "queued"})"),
       "Error: submit to zlt/audit returned no task_id (body: {\"status\": \"queued\"})\n"},
      {dataReply(R"([1])"),
       "Error: failed to parse submit response: cannot unmarshal array into value of type zlt.submitAnswer\n"},
      {Reply{500, R"({"detail":"boom"})"}, "Error: API error (500): boom\n"},
  };
  for (const auto& c : cases) {
    mock.on("POST", "/api/v1/zlt/audit", c.reply);
    const Outcome o = run({"zlt", "probe", "run"});
    EXPECT_EQ(o.status, 1) << c.err;
    EXPECT_EQ(o.err, c.err);
  }
  EXPECT_EQ(mock.requests().size(), cases.size()) << "no poll follows a refused submit";
}

TEST_F(AsyncFlowTest, Resume) {
  mock.on("GET", "/api/v1/zlt/audit/9", dataReply(kDone));
  // With JSON output, the final poll answer is printed to stdout, and only the done line goes to
  // stderr.
  const Outcome o = run({"-o", "json", "zlt", "probe", "run", "--resume", "--task-id", "9", "--poll-interval", "0.5s"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "[ZLT_RUN] resuming task_id=9\n[ZLT_RUN] done 3/3 \n");
  EXPECT_EQ(o.out.rfind("{\n  \"progress\": {\n", 0), 0u) << o.out;
  const auto only = mock.onlyRequest();
  EXPECT_EQ(only.path, "/api/v1/zlt/audit/9");
  // A hold below one second becomes the default of 15.
  EXPECT_EQ(only.query, "timeout_seconds=15&response_language=en");

  // A negative --task-id counts as missing, and --wait=false is refused with --resume. None of
  // these send a request, so the count below stays at the one poll above.
  for (const auto& [words, err] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--resume"}, "Error: --task-id is required with --resume\n"},
           {{"--resume", "--task-id", "-2"}, "Error: --task-id is required with --resume\n"},
           {{"--resume", "--task-id", "9", "--wait=false"},
            "Error: --resume requires --wait (without it resume is a silent no-op); drop --wait=false\n"}}) {
    std::vector<std::string> args = {"zlt", "probe", "run"};
    args.insert(args.end(), words.begin(), words.end());
    const Outcome refused = run(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, err);
  }
  EXPECT_EQ(mock.requests().size(), 1u);
}

TEST_F(AsyncFlowTest, EveryServiceFailureEndsTheWait) {
  struct Case {
    Reply reply;
    int status;
    std::string err;
  };
  // error_msg is preferred over error, and neither gives "unknown". A "Server Restarted" error, a
  // 404, or a 500 whose detail contains "task lost" in any case means the task is lost (exit 4).
  // Any other error is a task error (exit 3). A 200 answer with an error but no status also gets
  // the resume line.
  const std::vector<Case> cases = {
      {dataReply(R"({"status": "error", "error_msg": "model crashed", "error": "ignored"})"), 3,
       "Error: task error: model crashed\n"},
      {dataReply(R"({"status": "error", "error": "worker: Server Restarted"})"), 4,
       "Error: task lost: worker: Server Restarted\n"},
      {dataReply(R"({"status": "error"})"), 3, "Error: task error: unknown\n"},
      {dataReply(R"({"status": "paused", "error": "quota"})"), 3, "Error: task error: quota\n"},
      {Reply{404, R"({"detail":"no such task"})"}, 4, "Error: task lost: no such task\n"},
      // A refused poll leaves the task running: the resume line says how to re-attach.
      {Reply{401, R"({"message":"bad key"})"}, 3,
       "Error: task error: bad key\n  resume with: tovi-cli zlt probe run --resume --task-id 4 --wait\n"},
      {Reply{500, R"({"detail":"TASK LOST in shuffle"})"}, 4, "Error: task lost: TASK LOST in shuffle\n"},
      {Reply{200, R"({"error":"quota exceeded"})"}, 3,
       "Error: task error: quota exceeded\n  resume with: tovi-cli zlt probe run --resume --task-id 4 --wait\n"},
      {dataReply(R"({"status": 5})"), 1,
       "Error: failed to parse poll response: cannot unmarshal number into field taskPollAnswer.status of type "
       "string\n"},
  };
  for (const auto& c : cases) {
    // A new service per case means the single-request check counts only this case's poll: a
    // service error is never retried.
    tovi::testing::MockService service;
    context.dataBaseURL = service.url();
    service.on("GET", "/api/v1/zlt/audit/4", c.reply);
    const Outcome o = run({"zlt", "probe", "run", "--resume", "--task-id", "4"});
    EXPECT_EQ(o.status, c.status) << c.err;
    EXPECT_EQ(o.err, "[ZLT_RUN] resuming task_id=4\n" + c.err);
    EXPECT_EQ(service.requests().size(), 1u) << c.err << "no retry";
  }
}

TEST_F(AsyncFlowTest, AnAnswerInNoKnownStateIsTheResult) {
  // An answer with no status and no error ends the wait successfully and is printed as the result.
  mock.on("GET", "/api/v1/zlt/audit/4", dataReply(R"({"report": "final"})"));
  const Outcome o = run({"-o", "json", "zlt", "probe", "run", "--resume", "--task-id", "4"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "[ZLT_RUN] resuming task_id=4\n");
  EXPECT_EQ(o.out, "{\n  \"report\": \"final\"\n}\n");
}

TEST_F(AsyncFlowTest, ATransportFailureIsRetried) {
  // A broken connection is logged as a poll-error line and polled again. Unlike the service errors
  // above, a transport failure does not end the wait.
  mock.on("GET", "/api/v1/zlt/audit/6", {Reply::brokenConnection(), dataReply(kDone)});
  const Outcome o = run({"zlt", "probe", "run", "--resume", "--task-id", "6", "--out", path("r.json")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(std::regex_match(o.err, std::regex("\\[ZLT_RUN\\] resuming task_id=6\n"
                                                 "\\[ZLT_RUN\\] poll-error failed to read response: [^\n]+\n"
                                                 "\\[ZLT_RUN\\] done 3/3 \n"
                                                 "\\[ZLT_RUN\\] wrote [^\n]+/r.json\n")))
      << o.err;
  EXPECT_EQ(mock.requests().size(), 2u);
  EXPECT_EQ(tovi::testing::readFile(path("r.json")), kDone);
}

TEST_F(AsyncFlowTest, TheLocalDeadlineLeavesTheTaskRunning) {
  mock.onPrefix("GET", "/api/v1/zlt/audit/5",
                holdFor(300ms, R"({"status": "running", "progress": {"done": 1, "total": 2}})"));
  const Outcome o = run({"zlt", "probe", "run", "--resume", "--task-id", "5", "--timeout", "1", "--out", "r.json"});
  // Exit status 5 marks a local give-up. The progress line appears once, because every held answer
  // repeats the same progress.
  EXPECT_EQ(o.status, 5);
  EXPECT_TRUE(std::regex_match(
      o.err, std::regex("\\[ZLT_RUN\\] resuming task_id=5\n"
                        "\\[ZLT_RUN\\] running 1/2 \n"
                        "Error: gave up waiting after [0-9]+s \\(last poll at /audit/5\\) — the server-side task is "
                        "STILL RUNNING and already billed; do NOT re-submit, re-attach instead\n"
                        "  resume with: tovi-cli zlt probe run --resume --task-id 5 --wait --out r.json\n"
                        "  \\(raise the local wait with --timeout <seconds>\\)\n")))
      << o.err;
  EXPECT_GE(mock.requests().size(), 1u);
}

TEST_F(AsyncFlowTest, ResultFetchedOnce) {
  struct Case {
    std::vector<std::string> words;
    std::string path;
    std::string query;
  };
  // Without --wait the result is fetched once and printed as it is, even while running.
  // timeout_seconds is sent only when --timeout is given, and after response_language. The id is
  // percent-encoded.
  const std::vector<Case> cases = {
      {{"12"}, "/api/v1/zlt/audit/12", "response_language=en"},
      {{"12", "--timeout", "20", "--response-language", "zh"},
       "/api/v1/zlt/audit/12",
       "response_language=zh&timeout_seconds=20"},
      {{"a/b"}, "/api/v1/zlt/audit/a%2Fb", "response_language=en"},
  };
  for (const auto& c : cases) {
    tovi::testing::MockService service;
    context.dataBaseURL = service.url();
    service.onPrefix("GET", "/api/v1/zlt/audit/", [](const tovi::testing::RecordedRequest&) {
      return dataReply(R"({"status": "running", "progress": {"done": 1}})");
    });
    std::vector<std::string> args = {"-o", "json", "zlt", "probe", "result"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "{\n  \"progress\": {\n    \"done\": 1\n  },\n  \"status\": \"running\"\n}\n");
    EXPECT_EQ(service.onlyRequest().path, c.path);
    EXPECT_EQ(service.onlyRequest().query, c.query);
  }
}

TEST_F(AsyncFlowTest, ResultFetchFailures) {
  struct Case {
    std::vector<std::string> words;
    Reply reply;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{""}, Reply{}, 1, "Error: task_id must not be empty\n"},
      {{}, Reply{}, 1, "Error: accepts 1 arg(s), received 0\n"},
      {{"3"}, Reply{404, R"({"detail":"gone"})"}, 4, "Error: task lost: gone\n"},
      {{"3"}, Reply{500, R"({"detail":"task lost"})"}, 4, "Error: task lost: task lost\n"},
      {{"3"}, Reply{200, R"({"error":"still queued"})"}, 3, "Error: task error: still queued\n"},
      {{"3"}, Reply{503, R"({"detail":"maintenance"})"}, 1, "Error: API error (503): maintenance\n"},
  };
  for (const auto& c : cases) {
    tovi::testing::MockService service;
    context.dataBaseURL = service.url();
    service.on("GET", "/api/v1/zlt/audit/3", c.reply).optional();  // a refused command line sends nothing
    std::vector<std::string> args = {"zlt", "probe", "result"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.status, c.status) << c.err;
    EXPECT_EQ(o.err, c.err);
    // Exactly one request is sent only when a single non-empty id was given. A refused command
    // line sends nothing.
    EXPECT_EQ(service.requests().size(), c.words.size() == 1 && !c.words[0].empty() ? 1u : 0u) << c.err;
  }
}

TEST_F(AsyncFlowTest, ResultWithWait) {
  mock.on("GET", "/api/v1/zlt/audit/12",
          {dataReply(R"({"status": "running", "progress": {"done": 2, "total": 3}})"), dataReply(kDone)});
  // With --wait, every poll carries the --poll-interval as its hold: 45s becomes
  // timeout_seconds=45.
  const Outcome done = run({"-o", "json", "zlt", "probe", "result", "12", "--wait", "--poll-interval", "45s"});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.err, "[ZLT_RUN] running 2/3 \n[ZLT_RUN] done 3/3 \n");
  EXPECT_EQ(done.out.rfind("{\n  \"progress\"", 0), 0u) << done.out;
  for (const auto& r : mock.requests()) EXPECT_EQ(r.query, "timeout_seconds=45&response_language=en");

  mock.onPrefix("GET", "/api/v1/zlt/audit/13", holdFor(300ms, R"({"status": "running"})"));
  const Outcome late = run({"zlt", "probe", "result", "13", "--wait", "--timeout", "1"});
  EXPECT_EQ(late.status, 5);
  // Twice 1 second is 2, which is below the floor, so the suggestion is the 1800 that the next
  // test also gets from --timeout 600.
  EXPECT_NE(late.err.find("\n  resume with: tovi-cli zlt probe result 13 --wait --timeout 1800\n"), std::string::npos)
      << late.err;
}

TEST_F(AsyncFlowTest, TypedRequestsPrintTheRecord) {
  mock.on(
      "GET", "/api/v1/zlt/taxonomy/version",
      {dataReply(R"({"layer1": "3", "layer2": "7", "languages": "1", "extra": 1})"), dataReply(R"({"layer1": 3})")});
  mock.on("POST", "/api/v1/zlt/cohort/lattice", dataReply(R"({"pool_size": 10, "n_cohorts": 0})"));

  // The table lists the record's fields in the record's order and drops the unknown "extra".
  const Outcome table = run({"zlt", "probe", "typed"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out, "Field      Value\nlayer1     3\nlayer2     7\nlanguages  1\n");
  EXPECT_EQ(mock.requests()[0].query, "");

  // The second queued answer sends layer1 as a number where the record wants a string, so decoding
  // fails with exit status 1.
  const Outcome broken = run({"zlt", "probe", "typed"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err,
            "Error: failed to unmarshal response into types.ZLTTaxonomyVersion: cannot unmarshal number into field "
            "ZLTTaxonomyVersion.layer1 of type string\n");

  const Outcome posted = run({"-o", "json", "zlt", "probe", "typed", "--post"});
  EXPECT_EQ(posted.status, 0) << posted.err;
  // A field missing from the answer still appears in JSON output, as null for the unset cohorts
  // list.
  EXPECT_EQ(posted.out, "{\n  \"pool_size\": 10,\n  \"n_cohorts\": 0,\n  \"cohorts\": null\n}\n");
  EXPECT_EQ(mock.requests().back().body, R"({"min_pool_n":5})");
}

TEST_F(AsyncFlowTest, EachCompletedIDIsNewOnce) {
  mock.on("GET", "/api/v1/zlt/ask/3",
          {dataReply(R"({"status": "running", "progress": {"completed_canonical_ids": [3, 5, 3]}})"),
           dataReply(R"({"status": "running", "progress": {"completed_canonical_ids": [3, 5, 7]}})"),
           dataReply(R"({"status": "done", "progress": {"completed_canonical_ids": [3, 5, 7, 9]}})")});
  const Outcome o = run({"zlt", "probe", "ids"});
  EXPECT_EQ(o.status, 0) << o.err;
  // The repeated 3 in the first answer is reported once. Each later answer reports only the ids
  // not seen before.
  EXPECT_EQ(reported, (std::vector<std::vector<std::int64_t>>{{3, 5}, {7}, {9}}));
  for (const auto& r : mock.requests()) EXPECT_EQ(r.query, "timeout_seconds=1&response_language=en");
}

// A result command re-attaches with twice its --timeout, never less than the default wait: the
// resume line of a refused poll shows it.
TEST_F(AsyncFlowTest, AResultCommandSuggestsTwiceItsTimeout) {
  const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "3600"},
      {{"--timeout=-5"}, "3600"},
      {{"--timeout", "600"}, "1800"},
      {{"--timeout", "1000"}, "2000"},
      // Twice a timeout beyond half the range stays at the range's end.
      {{"--timeout", std::to_string(std::numeric_limits<std::int64_t>::max() / 2 + 1)}, max},
  };
  // The 401 poll makes the resume line appear, which exposes the suggested --timeout. A negative
  // --timeout gets the same suggestion as none at all.
  for (const auto& [timeout, suggested] : cases) {
    mock.on("GET", "/api/v1/zlt/audit/13", Reply{401, R"({"message":"bad key"})"});
    std::vector<std::string> args = {"zlt", "probe", "result", "13", "--wait"};
    args.insert(args.end(), timeout.begin(), timeout.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.status, 3) << suggested;
    EXPECT_EQ(o.err, "Error: task error: bad key\n  resume with: tovi-cli zlt probe result 13 --wait --timeout " +
                         suggested + "\n");
  }
}

}  // namespace
}  // namespace tovi::commands::zlt::task
