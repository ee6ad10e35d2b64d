// zlt session fanout end to end: the worker bound against a slow service, player files byte for
// byte, complete files skipped, failures counted, the report, the coverage line and exit 2, and
// the temporaries that killed runs left in a fan-out folder.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

using namespace std::chrono_literals;

// Takes the digits after the path's last slash as the player id: /api/v1/zlt/ask/41/feedback/17
// gives 17. std::stoll throws if no number is there.
std::int64_t cidOf(const RecordedRequest& req) { return std::stoll(req.path.substr(req.path.rfind('/') + 1)); }

// The feedback record the service sends for a player: long enough to count as complete.
std::string feedbackOf(std::int64_t cid, std::int64_t session) {
  // The answer holds < and &, so comparing files byte for byte shows they are stored unescaped.
  // The session id lets a file from another session be told apart.
  return R"({"canonical_id":)" + std::to_string(cid) + R"(,"session_id":)" + std::to_string(session) +
         R"(,"answers":["a<b & c"],"pad":")" + std::string(520, 'x') + "\"}";
}

// idList(3) gives "[1,2,3]"; an n of 0 gives "[]".
std::string idList(int n) {
  std::string list = "[";
  for (int i = 1; i <= n; ++i) list += (i > 1 ? "," : "") + std::to_string(i);
  return list + "]";
}

// Every line of the error stream is one whole progress line.
void expectWholeLines(const std::string& err) {
  std::istringstream lines(err);
  // A line must be a fanout line with an id and a non-blank status, a coverage line, or an Error
  // line. Output from two workers mixed within one line would fail to match.
  const std::regex line(R"(\[ZLT_RUN\] (fanout \d+ \S.*|coverage .*)|Error: .*)");
  for (std::string l; std::getline(lines, l);) EXPECT_TRUE(std::regex_match(l, line)) << l;
}

// Feedback answered after a delay, with the peak of requests in flight kept.
class SlowFeedback {
 public:
  // Registers a prefix handler that captures this, so the object must outlive the command that
  // calls it. failing is copied into the handler.
  SlowFeedback(MockService& service, std::int64_t session, std::chrono::milliseconds delay,
               std::vector<std::int64_t> failing = {}) {
    service.onPrefix("GET", "/api/v1/zlt/ask/", [=, this](const RecordedRequest& req) {
      // The compare-exchange raises peak_ only when this count is higher; on failure it reloads
      // seen, so the loop stops once the peak is at least now.
      const int now = ++inFlight_;
      int seen = peak_.load();
      while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
      }
      // The request stays counted while it sleeps, so overlapping requests show up in the peak.
      std::this_thread::sleep_for(delay);
      --inFlight_;
      const std::int64_t cid = cidOf(req);
      // Listed ids get a 500, which the CLI reports as "rpc_error:API error (500): overloaded".
      if (std::count(failing.begin(), failing.end(), cid) != 0) return Reply{500, R"({"detail":"overloaded"})"};
      return dataReply(feedbackOf(cid, session));
    });
  }
  int peak() const { return peak_.load(); }

 private:
  std::atomic<int> inFlight_{0};
  std::atomic<int> peak_{0};
};

class ZltFanoutTest : public PanelTest {};

TEST_F(ZltFanoutTest, FetchesEveryPlayerWithinTheBound) {
  struct Case {
    std::vector<std::string> flags;
    int bound;
  };
  // --max-workers 3 allows 3 in flight, while 0 and no flag both allow up to 8.
  for (const Case& c : {Case{{"--max-workers", "3"}, 3}, Case{{"--max-workers", "0"}, 8}, Case{{}, 8}}) {
    mock.reset();
    // Each case writes into its own fresh folder, so no file from an earlier case gets skipped.
    TempDir work;
    useTestProfile();
    mock.on("GET", "/api/v1/zlt/sessions/41", dataReply(R"({"profiles_used": )" + idList(24) + "}"));
    // With 60ms per answer, 24 requests must overlap if workers run in parallel.
    SlowFeedback feedback(mock, 41, 60ms);
    // Neither out nor players exists beforehand; the run creates both.
    const std::string dir = work.path() + "/out/players/";
    std::vector<std::string> args = {"zlt", "session", "fanout", "41", "--fanout-dir", dir};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const RunResult r = run(args);

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LE(feedback.peak(), c.bound);
    // Integer division sets the floor: a bound of 3 needs a peak of 1 or more, a bound of 8 needs
    // 4 or more.
    EXPECT_GE(feedback.peak(), c.bound / 2);
    for (int cid = 1; cid <= 24; ++cid) {
      EXPECT_EQ(readFile(dir + std::to_string(cid) + ".json"), feedbackOf(cid, 41));
      EXPECT_NE(r.err.find("[ZLT_RUN] fanout " + std::to_string(cid) + " ok\n"), std::string::npos);
    }
    EXPECT_TRUE(r.err.ends_with("[ZLT_RUN] coverage 24/24 = 100.0%\n")) << r.err;
    expectWholeLines(r.err);
    // failed_canonical_ids is null when nothing failed, and fanout_dir repeats the folder as
    // given, trailing slash included.
    EXPECT_EQ(r.out, "{\n  \"fail_count\": 0,\n  \"failed_canonical_ids\": null,\n  \"fanout_dir\": \"" + dir +
                         "\",\n  \"ok\": 24,\n  \"session_id\": 41,\n  \"total\": 24\n}\n");
    // The report goes in the parent of the fan-out folder. Unlike the summary, it has a via field,
    // no fanout_dir and no final newline.
    EXPECT_EQ(readFile(work.path() + "/out/_fanout_report.json"),
              "{\n  \"fail_count\": 0,\n  \"failed_canonical_ids\": null,\n  \"ok\": 24,\n  \"session_id\": 41,\n"
              "  \"total\": 24,\n  \"via\": \"tovi-cli\"\n}");
    const auto requests = mock.requests();
    // One session detail request, then one feedback request per player.
    ASSERT_EQ(requests.size(), 25u);
    EXPECT_EQ(requests[0].path, "/api/v1/zlt/sessions/41");
    EXPECT_EQ(requests[0].query, "response_language=en");
    for (std::size_t i = 1; i < requests.size(); ++i) {
      EXPECT_TRUE(requests[i].path.starts_with("/api/v1/zlt/ask/41/feedback/")) << requests[i].path;
      EXPECT_EQ(requests[i].query, "response_language=en");
      EXPECT_EQ(requests[i].header("Authorization"), "Bearer test-key");
    }
  }
}

TEST_F(ZltFanoutTest, ResumesAndCountsFailures) {
  useTestProfile();
  // profiles_used arrives as a string holding an array and still yields ten ids.
  mock.on("GET", "/api/v1/zlt/sessions/7",
          dataReply(R"({"profiles_used": "[1,2,3,4,5,6,7,8,9,10]", "report_json": null})"));
  SlowFeedback feedback(mock, 7, 0ms, {4, 9});
  writeFile(workDir() + "/players/2.json", feedbackOf(2, 7));       // complete: skipped
  writeFile(workDir() + "/players/3.json", feedbackOf(3, 6));       // another session: fetched again
  writeFile(workDir() + "/players/5.json", R"({"session_id":7})");  // trivial: fetched again
  // One worker makes the progress lines come in id order, so the whole error stream can be
  // compared exactly.
  const RunResult r = run({"zlt", "session", "fanout", "7", "--fanout-dir", "players", "--max-workers", "1",
                           "--client-token", "tok", "--response-language", "zh"});

  EXPECT_EQ(r.status, 2);
  // The skipped player counts toward coverage: 10 minus the 2 failures gives 8/10 = 80.0%. A
  // failure exits 2.
  EXPECT_EQ(r.err,
            "[ZLT_RUN] fanout 1 ok\n"
            "[ZLT_RUN] fanout 2 skip_existing\n"
            "[ZLT_RUN] fanout 3 ok\n"
            "[ZLT_RUN] fanout 4 rpc_error:API error (500): overloaded\n"
            "[ZLT_RUN] fanout 5 ok\n"
            "[ZLT_RUN] fanout 6 ok\n"
            "[ZLT_RUN] fanout 7 ok\n"
            "[ZLT_RUN] fanout 8 ok\n"
            "[ZLT_RUN] fanout 9 rpc_error:API error (500): overloaded\n"
            "[ZLT_RUN] fanout 10 ok\n"
            "[ZLT_RUN] coverage 8/10 = 80.0%\n"
            "Error: 2/10 fan-out calls failed\n");
  EXPECT_EQ(r.out,
            "{\n  \"fail_count\": 2,\n  \"failed_canonical_ids\": [\n    4,\n    9\n  ],\n  \"fanout_dir\": "
            "\"players\",\n  \"ok\": 8,\n  \"session_id\": 7,\n  \"total\": 10\n}\n");
  EXPECT_EQ(readFile(workDir() + "/_fanout_report.json"),
            "{\n  \"fail_count\": 2,\n  \"failed_canonical_ids\": [\n    4,\n    9\n  ],\n  \"ok\": 8,\n"
            "  \"session_id\": 7,\n  \"total\": 10,\n  \"via\": \"tovi-cli\"\n}");
  // The file from session 6 is replaced by session 7's record.
  EXPECT_EQ(readFile(workDir() + "/players/3.json"), feedbackOf(3, 7));
  // A failed player leaves no file.
  EXPECT_FALSE(fileExists(workDir() + "/players/4.json"));
  const auto requests = mock.requests();
  ASSERT_EQ(requests.size(), 10u);  // the detail, then every player but 2
  EXPECT_EQ(requests[0].query, "response_language=zh");
  // The client token goes only on feedback requests, before the language; the detail request
  // carries just the language.
  EXPECT_EQ(requests[1].query, "client_token=tok&response_language=zh");
}

TEST_F(ZltFanoutTest, ServiceTextInStatusWordsStaysOnItsLine) {
  // A player's error that would retitle the terminal and forge a coverage line.
  const std::string hostile = R"("boom\u001b]0;x\u0007\n[ZLT_RUN] coverage 2/2 = 100.0%")";
  const std::string shown = R"(boom\u001b]0;x\u0007\u000a[ZLT_RUN] coverage 2/2 = 100.0%)";
  useTestProfile();
  mock.on("GET", "/api/v1/zlt/sessions/3", dataReply(R"({"profiles_used": [1, 2, 3]})"));
  // The same text arrives three ways. As the error field of a data reply it is reported as
  // zlt_error. As a 502 detail it becomes an rpc_error with the status. In a 200 reply built
  // without dataReply it becomes an in-band rpc_error.
  mock.on("GET", "/api/v1/zlt/ask/3/feedback/1", dataReply(R"({"canonical_id": 1, "error": )" + hostile + "}"));
  mock.on("GET", "/api/v1/zlt/ask/3/feedback/2", Reply{502, R"({"detail": )" + hostile + "}"});
  mock.on("GET", "/api/v1/zlt/ask/3/feedback/3", Reply{200, R"({"error": )" + hostile + "}"});
  const RunResult r = run({"zlt", "session", "fanout", "3", "--fanout-dir", "players", "--max-workers", "1"});

  EXPECT_EQ(r.status, 2);
  // The forged coverage text stays inside each fanout line, and the only real coverage line reads
  // 0/3.
  EXPECT_EQ(r.err, "[ZLT_RUN] fanout 1 zlt_error:" + shown +
                       "\n"
                       "[ZLT_RUN] fanout 2 rpc_error:API error (502): " +
                       shown +
                       "\n"
                       "[ZLT_RUN] fanout 3 rpc_error:API error (in-band, HTTP 200): " +
                       shown +
                       "\n"
                       "[ZLT_RUN] coverage 0/3 = 0.0%\n"
                       "Error: 3/3 fan-out calls failed\n");
}

// The summary on standard output is printed JSON: a control in the folder's name is escaped there,
// while the folder itself is made under the name as given.
TEST_F(ZltFanoutTest, SummaryEscapesControlsOfTheFolderName) {
  TempDir work;
  const std::string dir = work.path() + "/p\xc2\x85";
  useTestProfile();
  mock.on("GET", "/api/v1/zlt/sessions/3", dataReply(R"({"profiles_used": [1]})"));
  mock.on("GET", "/api/v1/zlt/ask/3/feedback/1", dataReply(R"({"canonical_id": 1})"));
  const RunResult r = run({"zlt", "session", "fanout", "3", "--fanout-dir", dir});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("/p\\u0085\","), std::string::npos) << r.out;
  // The raw bytes of the name never reach standard output.
  EXPECT_EQ(r.out.find(dir), std::string::npos) << r.out;
  // The folder is created under the exact bytes given.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/1.json"));
}

TEST_F(ZltFanoutTest, FailsBeforeFetching) {
  struct Case {
    std::vector<std::string> args;
    std::string detail;  // empty: no session detail is asked for
    std::string err;
  };
  // Session ids of 0, -3 (passed after -- so it is not read as a flag) and abc are rejected before
  // the folder is checked. A missing or empty --fanout-dir is rejected. Ids that are 0 or negative
  // are dropped, and with an empty feedback_by_player no ids remain. An error field in the detail
  // fails the run.
  const std::vector<Case> cases = {
      {{"0"}, "", "Error: invalid session_id: 0\n"},
      {{"--fanout-dir", "p", "--", "-3"}, "", "Error: invalid session_id: -3\n"},
      {{"abc"}, "", "Error: invalid session_id: abc\n"},
      {{"5"}, "", "Error: --fanout-dir is required\n"},
      {{"5", "--fanout-dir="}, "", "Error: --fanout-dir is required\n"},
      {{"5", "--fanout-dir", "p"},
       R"({"profiles_used": [0, -1], "report_json": {"feedback_by_player": []}})",
       "Error: session 5 has no canonical_ids (profiles_used and report_json.feedback_by_player both empty)\n"},
      {{"5", "--fanout-dir", "p"},
       R"({"profiles_used": [1], "error": "expired"})",
       "Error: session detail error: expired\n"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    if (!c.detail.empty()) mock.on("GET", "/api/v1/zlt/sessions/5", dataReply(c.detail));
    std::vector<std::string> args = {"zlt", "session", "fanout"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(mock.requests().size(), c.detail.empty() ? 0u : 1u) << c.err;
    // No case creates the folder, not even one that fetched the detail.
    EXPECT_FALSE(fileExists(workDir() + "/p"));
  }
}

// A run killed while it wrote a player's file leaves its temporary; the next run into the folder
// removes it, and nothing else: not the temporary that a run still writing holds, nor a user's
// files, whatever their names look like.
TEST_F(ZltFanoutTest, RemovesWhatKilledRunsLeft) {
  // Both commands fan out into players/: the session fan-out, and a resumed ask with --fanout-dir.
  const std::vector<std::vector<std::string>> commands = {
      {"zlt", "session", "fanout", "41", "--fanout-dir", "players"},
      {"zlt", "ask", "submit", "--resume", "--task-id", "41", "--wait", "--poll-interval", "1s", "--fanout-dir",
       "players"},
  };
  // dead has the same shape as live but holds no lock, so it counts as left behind by a killed
  // run.
  const std::string dead = ".228.json.tovi-tmp-a1b2c3";
  const std::string live = ".229.json.tovi-tmp-q9w8e7";
  // kept holds the locked temporary and names that only resemble one: no tovi-tmp marker, a short
  // suffix, no leading dot, or a name that is not a player file. Every one must survive.
  const std::vector<std::string> kept = {live,
                                         ".5.json.backup",
                                         ".228.json.a1B2c3",
                                         ".notes.txt.a1B2c3",
                                         ".x.json.a1B2c3",
                                         ".228.json.a1B2",
                                         "228.json.a1B2c3",
                                         "._fanout_report.json.a1B2c3"};
  for (const auto& command : commands) {
    mock.reset();
    // Wiping the folder gives both commands the same starting files.
    std::filesystem::remove_all(workDir());
    useTestProfile();
    // The session fan-out reads the session's players, the resumed ask its task's.
    mock.on("GET", "/api/v1/zlt/sessions/41", dataReply(R"({"profiles_used":[228]})")).optional();
    mock.on("GET", "/api/v1/zlt/ask/41",
            dataReply(R"({"status":"done","session_id":41,"feedback_by_player":[{"canonical_id":228}]})"))
        .optional();
    SlowFeedback feedback(mock, 41, 0ms);
    const std::string dir = workDir() + "/players/";
    for (const std::string& name : kept) writeFile(dir + name, "{}");
    // Truncated JSON, like a file whose write was cut off.
    writeFile(dir + dead, R"({"canonical_id":228,"session_id)");
    // A folder with a temporary-like name must also survive.
    std::filesystem::create_directory(dir + ".230.json.a1B2c3");
    // A run still writing holds its temporary's lock.
    const int held = ::open((dir + live).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const RunResult r = run(command);
    ::close(held);

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fileExists(dir + dead)) << command[1];
    for (const std::string& name : kept) EXPECT_EQ(readFile(dir + name), "{}") << command[1] << ' ' << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir + ".230.json.a1B2c3"));
    // The player's file is written fresh by the run.
    EXPECT_EQ(readFile(dir + "228.json"), feedbackOf(228, 41));
  }
}

}  // namespace
}  // namespace tovi::testing
