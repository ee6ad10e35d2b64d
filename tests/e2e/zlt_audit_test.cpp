// zlt audit end to end: the run body, its submit-and-wait cycle, resuming, result files, and how
// they fail.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

using namespace std::chrono_literals;

// The submit answer for every audit test here: task 9 with an estimate of 20, which the CLI echoes
// as the "[ZLT_RUN] submitted task_id=9 estimated_seconds=20" line on standard error.
const std::string kSubmitted = R"({"task_id":9,"status":"pending","estimated_seconds":20})";
const std::string kDone = R"({"status":"done","progress":{"done":3,"total":3},"report":{"blind_spots":["<a>"]}})";

class ZltAuditTest : public PanelTest {
 protected:
  // Every test here reaches the service, so each one starts with the test profile in place.
  void SetUp() override { useTestProfile(); }
};

TEST_F(ZltAuditTest, RunSendsWhatTheUserSet) {
  // flags are appended after the fixed arguments; body is the exact JSON the submit must carry,
  // with keys in alphabetical order and response_language "en" present even when no flag sets it.
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  // The first case shows that only the text and the language go out when nothing else is set. The
  // second shows that repeated --target-tags merge into one list [1,2,3], and that a zero sample
  // size and a false switch are still sent. The third shows that a comma leaves the text whole,
  // and that a bare --auto-ask sends true.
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
    // Resetting keeps each case's single-request check from seeing an earlier case's submit.
    mock.reset();
    mock.on("POST", "/api/v1/zlt/audit", dataReply(kSubmitted));
    // --wait=false stops after the submit, so no poll route is needed; the positional "ignored"
    // never shows up in any expected body.
    std::vector<std::string> args = {"-o", "json", "zlt", "audit", "run", "--wait=false", "ignored"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The progress line goes to standard error, leaving standard output for the answer alone.
    EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=9 estimated_seconds=20\n");
    // With -o json the answer is re-indented with its keys sorted, not echoed as the compact
    // reply.
    EXPECT_EQ(r.out, "{\n  \"estimated_seconds\": 20,\n  \"status\": \"pending\",\n  \"task_id\": 9\n}\n");
    // Exactly one request may reach the mock: the POST, with no query and this body.
    expectOnlyRequest({"POST", "/api/v1/zlt/audit", "", c.body}, c.body);
  }
}

// By default run submits and long-polls; the finished report goes to --out, untouched.
TEST_F(ZltAuditTest, RunWaitsForTheReport) {
  mock.on("POST", "/api/v1/zlt/audit", dataReply(kSubmitted));
  // The replies are served in order: two identical running states, then the finished report.
  mock.on("GET", "/api/v1/zlt/audit/9",
          {dataReply(R"({"status":"running","progress":{"done":1,"total":3,"message":"scan"}})"),
           dataReply(R"({"status":"running","progress":{"done":1,"total":3,"message":"scan"}})"), dataReply(kDone)});
  // No -o flag is given, so standard output stays empty; --poll-interval 2s becomes
  // timeout_seconds=2 on each poll.
  const RunResult r =
      run({"zlt", "audit", "run", "--gdd-text", "G", "--poll-interval", "2s", "--out", "results/run1.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // Two identical running replies yield a single "running 1/3 scan" line, so unchanged progress is
  // not printed again. The done line ends in a space because kDone carries no message.
  EXPECT_EQ(r.err,
            "[ZLT_RUN] submitted task_id=9 estimated_seconds=20\n[ZLT_RUN] running 1/3 scan\n"
            "[ZLT_RUN] done 3/3 \n[ZLT_RUN] wrote results/run1.json\n");
  // The file holds the reply's compact bytes, raw brackets included, unlike the re-indented JSON
  // printed on standard output.
  EXPECT_EQ(readFile(workDir() + "/results/run1.json"), kDone);
  // The folder did not exist at submit, so the task file was left out.
  EXPECT_FALSE(fileExists(workDir() + "/results/_task.json"));

  const auto requests = mock.requests();
  // Four requests: the submit, then one poll for each of the three queued replies.
  ASSERT_EQ(requests.size(), 4u);
  // Index 0 is the submit, so the check starts at the first poll.
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    // The poll interval's seconds come first in the query, then the language.
    EXPECT_EQ(requests[i].query, "timeout_seconds=2&response_language=en");
    EXPECT_EQ(requests[i].body, "");
  }
}

TEST_F(ZltAuditTest, SubmitOnlyWritesTheSubmitAnswer) {
  mock.on("POST", "/api/v1/zlt/audit", dataReply(kSubmitted));
  // --wait=false with --out sends the submit answer to the file and none of it to standard output.
  const RunResult r = run({"zlt", "audit", "run", "--gdd-text", "G", "--wait=false", "--out", "out.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=9 estimated_seconds=20\n[ZLT_RUN] wrote out.json\n");
  EXPECT_EQ(readFile(workDir() + "/out.json"), kSubmitted);
  // The task file lands beside out.json. request_file is empty because the text came from
  // --gdd-text, and submitted_at changes on every run, so only the start and end are compared.
  const std::string task = readFile(workDir() + "/_task.json");
  EXPECT_TRUE(task.starts_with("{\n  \"request_file\": \"\",\n  \"submitted_at\": ")) << task;
  EXPECT_TRUE(task.ends_with(",\n  \"task_id\": 9\n}")) << task;
}

// Resuming needs no GDD text and sends no submit.
TEST_F(ZltAuditTest, ResumeOnlyWaits) {
  // Only the poll route exists; the single-request check below shows no submit was sent.
  mock.on("GET", "/api/v1/zlt/audit/9", dataReply(kDone));
  const RunResult r = run({"-o", "json", "zlt", "audit", "run", "--resume", "--task-id", "9", "--poll-interval", "1s"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "[ZLT_RUN] resuming task_id=9\n[ZLT_RUN] done 3/3 \n");
  // The printed report escapes the blind spot's angle brackets.
  EXPECT_NE(r.out.find("\"blind_spots\": [\n      \"\\u003ca\\u003e\"\n    ]"), std::string::npos) << r.out;
  // --poll-interval 1s appears on the poll as timeout_seconds=1.
  expectOnlyRequest({"GET", "/api/v1/zlt/audit/9", "timeout_seconds=1&response_language=en"});
}

TEST_F(ZltAuditTest, RunFailures) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<Reply> poll;  // empty: no wait
    int status;
    std::string err;  // the last line of standard error
  };
  // Argument errors exit 1: an empty --gdd-text counts as missing, --resume needs --task-id, and
  // --resume refuses --wait=false. A polled status "error" exits 3 and carries the error_msg text.
  // A 404 poll exits 4 as a lost task and carries the detail text.
  const std::vector<Case> cases = {
      {{"--gdd-text", ""}, {}, 1, "Error: --gdd-text is required\n"},
      {{"--resume"}, {}, 1, "Error: --task-id is required with --resume\n"},
      {{"--resume", "--task-id", "9", "--wait=false"},
       {},
       1,
       "Error: --resume requires --wait (without it resume is a silent no-op); drop --wait=false\n"},
      {{"--resume", "--task-id", "9"},
       {dataReply(R"({"status":"error","error_msg":"model quota"})")},
       3,
       "Error: task error: model quota\n"},
      {{"--resume", "--task-id", "9"}, {Reply{404, R"({"detail":"gone"})"}}, 4, "Error: task lost: gone\n"},
  };
  for (const auto& c : cases) {
    mock.reset();
    // The poll route is set only for cases that wait, so the request count below equals the number
    // of replies, zero for the argument errors.
    if (!c.poll.empty()) mock.on("GET", "/api/v1/zlt/audit/9", c.poll);
    std::vector<std::string> args = {"zlt", "audit", "run", "--poll-interval", "1s"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.out, "");
    // Only the ending is compared, since lines such as "resuming task_id=9" come before the error.
    EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
    EXPECT_EQ(mock.requests().size(), c.poll.size()) << c.err;
  }
}

// The local deadline ends the wait with exit 5 and tells how to re-attach to this audit.
TEST_F(ZltAuditTest, DeadlineNamesTheResumeCommand) {
  // The task never finishes, so only the local deadline can end this wait.
  Reply running = dataReply(R"({"status":"running"})");
  // Each poll takes 200ms, which keeps the loop from spinning through many requests before the
  // one-second deadline.
  running.delay = 200ms;
  mock.on("GET", "/api/v1/zlt/audit/9", running);
  // --timeout is in seconds, and --out is repeated in the suggested resume command.
  const RunResult r = run({"zlt", "audit", "run", "--resume", "--task-id", "9", "--timeout", "1", "--out", "r.json"});
  EXPECT_EQ(r.status, 5);
  // The elapsed time is at least the timeout, more on a busy machine.
  EXPECT_TRUE(std::regex_search(
      r.err, std::regex("Error: gave up waiting after [1-9][0-9]*s \\(last poll at /audit/9\\) — the server-side task "
                        "is STILL RUNNING and already billed; do NOT re-submit, re-attach instead\n"
                        "  resume with: tovi-cli zlt audit run --resume --task-id 9 --wait --out r.json\n"
                        "  \\(raise the local wait with --timeout <seconds>\\)\n$")))
      << r.err;
  // The result file is not written when the wait gives up.
  EXPECT_FALSE(fileExists(workDir() + "/r.json"));
}

}  // namespace
}  // namespace tovi::testing
