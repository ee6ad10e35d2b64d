// zlt ask end to end: the submit body, the wait with streaming fan-out and the post-done pass,
// how they fail, and how an interrupted run is finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

using namespace std::chrono_literals;

std::int64_t cidOf(const RecordedRequest& req) { return std::stoll(req.path.substr(req.path.rfind('/') + 1)); }

// A player's feedback record of the session, long enough to count as complete.
std::string feedbackOf(std::int64_t cid, std::int64_t session) {
  return R"({"canonical_id":)" + std::to_string(cid) + R"(,"session_id":)" + std::to_string(session) + R"(,"pad":")" +
         std::string(520, 'x') + "\"}";
}

// A poll answer; progressExtra and extra are further members of the progress and of the answer.
Reply pollAnswer(const std::string& status, int done, int total, const std::string& completed,
                 const std::string& extra = "", const std::string& progressExtra = "") {
  return dataReply(R"({"status":")" + status + R"(","progress":{"done":)" + std::to_string(done) + R"(,"total":)" +
                   std::to_string(total) + R"(,"completed_canonical_ids":)" + completed + progressExtra + "}" + extra +
                   "}");
}

// Members of a done answer beside its progress: session 900 and its players 1 to count.
std::string finalPlayers(int count) {
  std::string players;
  for (int cid = 1; cid <= count; ++cid) {
    if (cid > 1) players += ',';
    players += R"({"canonical_id":)" + std::to_string(cid) + "}";
  }
  return R"(,"session_id":900,"feedback_by_player":[)" + players + "]";
}

std::vector<std::string> feedbackPaths(const MockService& service) {
  std::vector<std::string> paths;
  for (const auto& req : service.requests()) {
    if (req.path.find("/feedback/") != std::string::npos) paths.push_back(req.path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class ZltAskTest : public PanelTest {
 protected:
  void submitAnswers(const std::string& data) { mock.on("POST", "/api/v1/zlt/ask", dataReply(data)); }

  // Feedback for the session in each path, after a delay; the peak of requests in flight is kept.
  void feedback(std::chrono::milliseconds delay, std::vector<std::int64_t> failing = {}) {
    mock.onPrefix("GET", "/api/v1/zlt/ask/", [=, this](const RecordedRequest& req) {
      if (req.path.find("/feedback/") == std::string::npos) return Reply{404, R"({"detail":"no route"})"};
      const int now = ++inFlight_;
      int seen = peak_.load();
      while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(delay);
      --inFlight_;
      const std::int64_t cid = cidOf(req);
      if (std::count(failing.begin(), failing.end(), cid) != 0) return Reply{502, R"({"detail":"bad gateway"})"};
      return dataReply(feedbackOf(cid, 900));
    });
  }
  int peak() const { return peak_.load(); }

 private:
  std::atomic<int> inFlight_{0};
  std::atomic<int> peak_{0};
};

TEST_F(ZltAskTest, SubmitSendsWhatTheUserSet) {
  struct Case {
    std::vector<std::string> flags;
    std::string requestFile;  // content; empty: none
    std::string body;
  };
  const std::vector<Case> cases = {
      {{"--question", "a, b", "--question", "c"}, "", R"({"questions":["a, b","c"],"response_language":"en"})"},
      {{"--question",          "q",   "--sample-mode",   "diversity",
        "--model-tag",         "v2",  "--sample-size",   "0",
        "--target-tags",       "1,2", "--target-genres", "rpg,arpg",
        "--canonical-ids",     "5",   "--layer1-min",    "narrative_appreciation=7",
        "--response-language", "zh",  "--client-token",  "t"},
       "",
       R"({"canonical_ids":[5],"client_token":"t","layer1_min":{"narrative_appreciation":7},"model_tag":"v2",)"
       R"("questions":["q"],"response_language":"zh","sample_mode":"diversity","sample_size":0,)"
       R"("target_genres":["rpg","arpg"],"target_tags":[1,2]})"},
      // The flags' questions replace the file's; its model and language stay.
      {{"--question", "one", "--question", "two"},
       R"({"questions":["old"],"model":"m1","response_language":"zh"})",
       R"({"model":"m1","questions":["one","two"],"response_language":"zh"})"},
      {{"--response-language", "en"},
       R"({"model":"m1","response_language":"zh"})",
       R"({"model":"m1","response_language":"en"})"},
      {{}, R"({"questions":["q"]})", R"({"questions":["q"],"response_language":"en"})"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/ask", dataReply(R"({"task_id":77,"status":"pending","estimated_seconds":30})"));
    std::vector<std::string> args = {"-o", "json", "zlt", "ask", "submit"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    if (!c.requestFile.empty()) {
      writeFile(workDir() + "/req.json", c.requestFile);
      args.insert(args.end(), {"--request-file", "req.json"});
    }
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=77 estimated_seconds=30\n");
    EXPECT_EQ(r.out, "{\n  \"estimated_seconds\": 30,\n  \"status\": \"pending\",\n  \"task_id\": 77\n}\n");
    EXPECT_EQ(mock.onlyRequest().body, c.body);
  }
}

TEST_F(ZltAskTest, SubmitFailures) {
  struct Case {
    std::vector<std::string> flags;
    std::string answer;  // empty: nothing may be sent
    std::string err;
  };
  const std::vector<Case> cases = {
      {{}, "", "Error: at least one --question is required (or use --request-file)\n"},
      {{"--resume"}, "", "Error: --task-id is required with --resume\n"},
      {{"--resume", "--task-id", "4"},
       "",
       "Error: --resume requires --wait (without it resume is a silent no-op); add --wait and optionally "
       "--fanout-dir\n"},
      {{"--request-file", "missing.json"},
       "",
       "Error: cannot read --request-file missing.json: open missing.json: no such file or directory\n"},
      {{"--question", "q", "--layer1-min", "a=1"},
       "",
       "Error: invalid --layer1-min dimension \"a\" (not one of the 16 Layer-1 dims)\n"},
      {{"--question", "q"},
       R"({"task_id":0,"session_id":7,"error":"pool empty"})",
       "Error: zlt_ask rejected: pool empty\n"},
      {{"--question", "q"},
       R"({"status":"queued","estimated_seconds":3})",
       "Error: submit returned no task_id: {0 0 queued 3 }\n"},
      {{"--question", "q"},
       R"({"task_id":"x"})",
       "Error: failed to parse submit response: cannot unmarshal string into field submitAnswer.task_id of type "
       "int64\n"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    if (!c.answer.empty()) mock.on("POST", "/api/v1/zlt/ask", dataReply(c.answer));
    std::vector<std::string> args = {"zlt", "ask", "submit"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(mock.requests().size(), c.answer.empty() ? 0u : 1u) << c.err;
  }
}

// Progress answers name new players; their feedback is fetched while the task runs, at most
// --fanout-workers at a time, under the task id until the final answer gives the
// session; the player never named is fetched after.
TEST_F(ZltAskTest, StreamsFeedbackWhileWaiting) {
  useTestProfile();
  submitAnswers(R"({"task_id":77,"estimated_seconds":60})");
  mock.on(
      "GET", "/api/v1/zlt/ask/77",
      {pollAnswer("pending", 0, 6, "[]"), pollAnswer("running", 4, 6, "[1,2,3,4]", "", R"(,"message":"half \"way\"")"),
       pollAnswer("running", 5, 6, "[4,1]"),
       pollAnswer("done", 6, 6, "[1,2,3,4]",
                  R"(,"session_id":900,"feedback_by_player":[{"canonical_id":1},{"canonical_id":2},)"
                  R"({"canonical_id":3},{"canonical_id":4},{"canonical_id":5},{"canonical_id":6},)"
                  R"({"canonical_id":0}])")});
  feedback(150ms);
  writeFile(workDir() + "/run/notes.txt", "");  // the folder exists, so the task file is written at submit
  const RunResult r = run({"zlt", "ask", "submit", "--question", "q", "--wait", "--poll-interval", "1s", "--fanout-dir",
                           "run/players", "--fanout-workers", "2", "--out", "run/result.json"});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_LE(peak(), 2);
  EXPECT_EQ(feedbackPaths(mock),
            (std::vector<std::string>{"/api/v1/zlt/ask/77/feedback/1", "/api/v1/zlt/ask/77/feedback/2",
                                      "/api/v1/zlt/ask/77/feedback/3", "/api/v1/zlt/ask/77/feedback/4",
                                      "/api/v1/zlt/ask/900/feedback/5", "/api/v1/zlt/ask/900/feedback/6"}));
  for (int cid = 1; cid <= 6; ++cid) {
    EXPECT_EQ(readFile(workDir() + "/run/players/" + std::to_string(cid) + ".json"), feedbackOf(cid, 900));
  }
  EXPECT_NE(r.err.find("[ZLT_RUN] pending 0/6\n"), std::string::npos);
  EXPECT_NE(r.err.find("[ZLT_RUN] running 4/6 new=[1 2 3 4] message=\"half \\\"way\\\"\"\n"), std::string::npos);
  EXPECT_NE(r.err.find("[ZLT_RUN] running 5/6\n"), std::string::npos);
  EXPECT_NE(r.err.find("[ZLT_RUN] done 6/6\n"), std::string::npos);
  // Every streaming fetch has ended before the result is written.
  const auto wrote = r.err.find("[ZLT_RUN] wrote run/result.json size=");
  ASSERT_NE(wrote, std::string::npos) << r.err;
  for (int cid = 1; cid <= 4; ++cid) {
    EXPECT_LT(r.err.find("[ZLT_RUN] fanout " + std::to_string(cid) + " ok\n"), wrote) << cid;
  }
  EXPECT_TRUE(
      r.err.ends_with("[ZLT_RUN] post-done fanout pending=2\n[ZLT_RUN] fanout 5 ok\n[ZLT_RUN] fanout 6 ok\n"
                      "[ZLT_RUN] coverage 6/6 = 100.0%\n"))
      << r.err;
  EXPECT_EQ(readFile(workDir() + "/run/_fanout_report.json"),
            "{\n  \"fail_count\": 0,\n  \"failed_canonical_ids\": null,\n  \"ok\": 6,\n  \"session_id\": 900,\n"
            "  \"total\": 6,\n  \"via\": \"tovi-cli\"\n}");
  EXPECT_TRUE(fileExists(workDir() + "/run/_task.json"));
}

// Answers that keep naming new players while every fetch is slow: one bound holds for the whole
// run, not one per answer.
TEST_F(ZltAskTest, FanoutWorkersBoundTheWholeRun) {
  useTestProfile();
  std::vector<Reply> answers;
  std::string completed = "[";
  for (int cid = 1; cid <= 24; ++cid) {
    if (cid > 1) completed += ',';
    completed += std::to_string(cid);
    if (cid % 4 == 0) answers.push_back(pollAnswer("running", cid, 24, completed + "]"));
  }
  answers.push_back(pollAnswer("done", 24, 24, completed + "]", finalPlayers(24)));
  mock.on("GET", "/api/v1/zlt/ask/77", answers);
  feedback(150ms);
  const RunResult r = run({"-o", "json", "zlt", "ask", "submit", "--resume", "--task-id", "77", "--wait",
                           "--poll-interval", "1s", "--fanout-dir", "players", "--fanout-workers", "3"});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LE(peak(), 3);
  EXPECT_GE(peak(), 2);
  EXPECT_EQ(feedbackPaths(mock).size(), 24u);  // each player once; nothing was left for after
  EXPECT_EQ(r.err.find("post-done"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.ends_with("[ZLT_RUN] coverage 24/24 = 100.0%\n")) << r.err;
  for (int cid = 1; cid <= 24; ++cid) {
    EXPECT_EQ(readFile(workDir() + "/players/" + std::to_string(cid) + ".json"), feedbackOf(cid, 900));
  }
}

TEST_F(ZltAskTest, FailedFetchesEndWithExitTwo) {
  useTestProfile();
  mock.on("GET", "/api/v1/zlt/ask/31",
          {pollAnswer("running", 1, 3, "[1,3]"), pollAnswer("done", 3, 3, "[1,3,2]", finalPlayers(3))});
  feedback(0ms, {3});
  const RunResult r = run({"-o", "json", "zlt", "ask", "submit", "--resume", "--task-id", "31", "--wait",
                           "--poll-interval", "1s", "--fanout-dir", "players/"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("[ZLT_RUN] resuming task_id=31\n[ZLT_RUN] running 1/3 new=[1 3]\n")) << r.err;
  EXPECT_NE(r.err.find("[ZLT_RUN] done 3/3 final-fanout=+1\n"), std::string::npos);
  // 1 and 2 were fetched while waiting; 3 failed then and is tried once more.
  EXPECT_TRUE(
      r.err.ends_with("[ZLT_RUN] post-done fanout pending=1\n"
                      "[ZLT_RUN] fanout 3 rpc_error:API error (502): bad gateway\n"
                      "[ZLT_RUN] coverage 2/3 = 66.7%\nError: 1/3 fan-out calls failed\n"))
      << r.err;
  EXPECT_NE(r.out.find("\"session_id\": 900"), std::string::npos);
  EXPECT_EQ(readFile(workDir() + "/_fanout_report.json"),
            "{\n  \"fail_count\": 1,\n  \"failed_canonical_ids\": [\n    3\n  ],\n  \"ok\": 2,\n"
            "  \"session_id\": 900,\n  \"total\": 3,\n  \"via\": \"tovi-cli\"\n}");
}

TEST_F(ZltAskTest, FanoutEdges) {
  struct Case {
    std::vector<std::string> flags;
    std::string final;
    std::string errEnd;
    bool report;
  };
  const std::vector<Case> cases = {
      // No streaming and no pass after: the folder is made, nothing is fetched.
      {{"--no-stream-fanout"},
       R"({"status":"done","feedback_by_player":[{"canonical_id":1}]})",
       "[ZLT_RUN] done 0/0\n",
       false},
      {{}, R"({"status":"done","result":"r"})", "[ZLT_RUN] coverage n/a (no feedback_by_player)\n", true},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", "/api/v1/zlt/ask/8", {pollAnswer("running", 1, 2, "[1]"), dataReply(c.final)});
    std::vector<std::string> args = {
        "zlt", "ask",          "submit", "--resume", "--task-id", "8", "--wait", "--poll-interval",
        "1s",  "--fanout-dir", "f",      "-o",       "json"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.ends_with(c.errEnd)) << r.err;
    EXPECT_EQ(fileExists(workDir() + "/_fanout_report.json"), c.report);
    EXPECT_EQ(feedbackPaths(mock).empty(), !c.report);
    EXPECT_TRUE(fileExists(workDir() + "/f"));
  }
}

// Players new in the done answer are fetched like those of every earlier answer: under the task
// id and beside the fetches still running; the final session serves only the pass after it.
TEST_F(ZltAskTest, DoneAnswerPlayersAreFetchedUnderTheTaskID) {
  useTestProfile();
  mock.on("GET", "/api/v1/zlt/ask/77",
          {pollAnswer("running", 1, 3, "[1]"), pollAnswer("done", 3, 3, "[1,2]", finalPlayers(3))});
  // Player 1's answer is held until player 2's request has come.
  std::atomic<bool> player2Asked{false};
  std::atomic<bool> player1Waited{false};
  mock.onPrefix("GET", "/api/v1/zlt/ask/", [&](const RecordedRequest& req) {
    const std::int64_t cid = cidOf(req);
    if (cid == 2) player2Asked = true;
    for (int waited = 0; cid == 1 && !player2Asked && waited < 5000; waited += 5) std::this_thread::sleep_for(5ms);
    if (cid == 1) player1Waited = !player2Asked;
    return dataReply(feedbackOf(cid, 900));
  });
  const RunResult r = run({"-o", "json", "zlt", "ask", "submit", "--resume", "--task-id", "77", "--wait",
                           "--poll-interval", "1s", "--fanout-dir", "p"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(feedbackPaths(mock),
            (std::vector<std::string>{"/api/v1/zlt/ask/77/feedback/1", "/api/v1/zlt/ask/77/feedback/2",
                                      "/api/v1/zlt/ask/900/feedback/3"}));
  EXPECT_FALSE(player1Waited) << "player 2 was fetched only after player 1's fetch had ended";
  EXPECT_TRUE(
      r.err.ends_with("[ZLT_RUN] post-done fanout pending=1\n[ZLT_RUN] fanout 3 ok\n"
                      "[ZLT_RUN] coverage 3/3 = 100.0%\n"))
      << r.err;
}

// A wait that fails still lets every started fetch end first.
TEST_F(ZltAskTest, WaitFailureWaitsForFetches) {
  useTestProfile();
  mock.on("GET", "/api/v1/zlt/ask/9",
          {pollAnswer("running", 1, 2, "[4]"), dataReply(R"({"status":"failed","error":"model quota"})")});
  feedback(400ms);
  const RunResult r = run(
      {"zlt", "ask", "submit", "--resume", "--task-id", "9", "--wait", "--poll-interval", "1s", "--fanout-dir", "p"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.err.ends_with("[ZLT_RUN] fanout 4 ok\nError: task error: model quota\n")) << r.err;
  EXPECT_EQ(readFile(workDir() + "/p/4.json"), feedbackOf(4, 900));
}

// Ctrl-C or SIGTERM while the players missing after "done" are fetched: the task is over but the
// folder is not complete, so the run says so and how to re-attach, and ends by the signal; the
// command it names fetches the players new in the done answer again and then those still missing.
TEST_F(ZltAskTest, InterruptedPostDonePassTellsHowToFinish) {
  for (const int signal : {SIGINT, SIGTERM}) {
    mock.reset();
    std::filesystem::remove_all(workDir());
    useTestProfile();
    submitAnswers(R"({"task_id":9})");
    mock.on("GET", "/api/v1/zlt/ask/9", pollAnswer("done", 2, 2, "[1]", finalPlayers(2)));
    // Player 2's answer is held until the interrupted run has ended.
    std::atomic<bool> interrupted{false};
    mock.onPrefix("GET", "/api/v1/zlt/ask/", [&](const RecordedRequest& req) {
      const std::int64_t cid = cidOf(req);
      for (int waited = 0; cid == 2 && !interrupted && waited < 60000; waited += 5) std::this_thread::sleep_for(5ms);
      return dataReply(feedbackOf(cid, 900));
    });
    const auto fetchingPlayer2 = [&] {
      const auto paths = feedbackPaths(mock);
      return std::find(paths.begin(), paths.end(), "/api/v1/zlt/ask/900/feedback/2") != paths.end();
    };
    const RunResult r = runAndSignal({"zlt", "ask", "submit", "--question", "q", "--wait", "--poll-interval", "1s",
                                      "--fanout-dir", "p", "--out", "r.json"},
                                     SignalWhen{signal, fetchingPlayer2});
    interrupted = true;

    const std::string hint = "tovi-cli zlt ask submit --resume --task-id 9 --wait --out r.json --fanout-dir p";
    EXPECT_EQ(r.status, 128 + signal) << r.err;
    EXPECT_NE(r.err.find("[ZLT_RUN] post-done fanout pending=1\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("Error: interrupted by " + std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") +
                                " (last poll at /ask/9) — the server-side task has finished; re-attach to fetch the "
                                "missing players\n  resume with: " +
                                hint + "\n"))
        << r.err;
    EXPECT_EQ(readFile(workDir() + "/p/1.json"), feedbackOf(1, 900));

    mock.reset();
    mock.on("GET", "/api/v1/zlt/ask/9", pollAnswer("done", 2, 2, "[1]", finalPlayers(2)));
    feedback(0ms);
    std::istringstream words(hint.substr(hint.find(' ') + 1));
    std::vector<std::string> resume;
    for (std::string word; words >> word;) resume.push_back(word);
    const RunResult resumed = run(resume);
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    // Player 1, new in the done answer, is fetched again under the task id: its file is of the session.
    EXPECT_EQ(feedbackPaths(mock),
              (std::vector<std::string>{"/api/v1/zlt/ask/9/feedback/1", "/api/v1/zlt/ask/900/feedback/2"}))
        << resumed.err;
    EXPECT_TRUE(
        resumed.err.ends_with("[ZLT_RUN] fanout 1 ok\n[ZLT_RUN] wrote r.json size=0.2KB\n"
                              "[ZLT_RUN] post-done fanout pending=1\n[ZLT_RUN] fanout 2 ok\n"
                              "[ZLT_RUN] coverage 2/2 = 100.0%\n"))
        << resumed.err;
    EXPECT_EQ(readFile(workDir() + "/p/2.json"), feedbackOf(2, 900));
  }
}

}  // namespace
}  // namespace tovi::testing
