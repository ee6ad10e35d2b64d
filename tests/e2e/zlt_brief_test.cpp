// zlt brief end to end: the submit body from flags and request files, its checks, its modes
// (print, write, wait, resume), mirror discovery and the result commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

// The answer has no estimated_seconds, so the submitted line here carries only the task id.
const std::string kSubmitted = R"({"task_id":5,"status":"pending"})";
// A finished brief whose text holds angle brackets, which printed JSON shows escaped.
const std::string kDone = R"({"status":"done","progress":{"done":7,"total":7},"brief":"<fit>"})";
// The gdd_name "old" lets a flag show that it replaces a file value; the games keep the file's
// order.
const std::string kRequest = R"({"reference_games":[730,440],"gdd_context":"ctx","gdd_name":"old"})";

class ZltBriefTest : public PanelTest {
 protected:
  // Builds a submit command with -o json. Non-empty file content is written to req.json and passed
  // by that relative name, which is the name _task.json later records. Empty content adds no
  // --request-file, so a case can pass its own.
  std::vector<std::string> submitArgs(const std::string& requestFile, const std::vector<std::string>& flags) {
    std::vector<std::string> args = {"-o", "json", "zlt", "brief", "submit"};
    if (!requestFile.empty()) {
      writeFile(workDir() + "/req.json", requestFile);
      args.insert(args.end(), {"--request-file", "req.json"});
    }
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
  }
};

TEST_F(ZltBriefTest, SubmitSendsTheFileAndTheFlagsTheUserSet) {
  struct Case {
    std::string requestFile;  // content; empty: none
    std::vector<std::string> flags;
    std::string body;
  };
  // From the top: a file alone gains response_language "en", and --gdd-name replaces the file's
  // name. Repeated --reference-games append to [730,440,1], while --questions keeps "a, b" whole
  // instead of splitting on the comma. 9.99 and 7.5 go out as numbers. A file's own "zh" is kept
  // unless --response-language overrides it.
  const std::vector<Case> cases = {
      {kRequest, {}, R"({"gdd_context":"ctx","gdd_name":"old","reference_games":[730,440],"response_language":"en"})"},
      {kRequest,
       {"--gdd-name", "Nova"},
       R"({"gdd_context":"ctx","gdd_name":"Nova","reference_games":[730,440],"response_language":"en"})"},
      // Defaults given explicitly are sent; questions keep their commas.
      {"",
       {"--reference-games",
        "730,440",
        "--reference-games",
        "1",
        "--gdd-context",
        "c",
        "--gdd-price",
        "9.99",
        "--questions",
        "a, b",
        "--questions",
        "c",
        "--source",
        "steam_review",
        "--model-tag",
        "zlt-2606",
        "--ref-hours-threshold",
        "10",
        "--real-user-threshold",
        "7.5",
        "--cohort-min-n",
        "15",
        "--cohort-max-n",
        "150",
        "--mirror-n",
        "40",
        "--model",
        "gemini-flash",
        "--writer-model",
        "ds4p-nothink",
        "--client-token",
        "t",
        "--target-audience-hypothesis",
        "tacticians",
        "--gdd-name",
        "(unknown GDD)",
        "--response-language",
        "zh"},
       R"j({"client_token":"t","cohort_max_n":150,"cohort_min_n":15,"gdd_context":"c","gdd_name":"(unknown GDD)",)j"
       R"("gdd_price":9.99,"mirror_n":40,"model":"gemini-flash","model_tag":"zlt-2606","questions":["a, b","c"],)"
       R"("real_user_threshold":7.5,"ref_hours_threshold":10,"reference_games":[730,440,1],)"
       R"("response_language":"zh","source":"steam_review","target_audience_hypothesis":"tacticians",)"
       R"("writer_model":"ds4p-nothink"})"},
      // Only numbers count as games; a context that is not a text passes.
      {R"({"reference_games":["x",5],"gdd_context":null,"response_language":"zh"})",
       {},
       R"({"gdd_context":null,"reference_games":["x",5],"response_language":"zh"})"},
      {R"({"reference_games":[1],"gdd_context":3,"response_language":"zh"})",
       {"--response-language", "en"},
       R"({"gdd_context":3,"reference_games":[1],"response_language":"en"})"},
      // The flag's games stand in for the file's.
      {R"({"reference_games":[],"gdd_context":"c"})",
       {"--reference-games", "2"},
       R"({"gdd_context":"c","reference_games":[2],"response_language":"en"})"},
  };
  // The profile is set per test rather than in SetUp, because SubmitChecks needs a run with no
  // profile at all.
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/brief", dataReply(kSubmitted));
    const RunResult r = run(submitArgs(c.requestFile, c.flags));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=5\n");
    EXPECT_EQ(r.out, "{\n  \"status\": \"pending\",\n  \"task_id\": 5\n}\n");
    // One POST with no query and exactly this body.
    expectOnlyRequest({"POST", "/api/v1/zlt/brief", "", c.body}, c.body);
  }
}

// Every check comes before the profile is resolved, so nothing is sent and no profile is needed.
TEST_F(ZltBriefTest, SubmitChecks) {
  struct Case {
    std::string requestFile;
    std::vector<std::string> flags;
    std::string err;
  };
  // The games check comes before the context check, so a case missing both reports the games.
  const std::string noGames = "Error: at least one --reference-games is required (or in --request-file)\n";
  const std::string noContext = "Error: --gdd-context is required (or in --request-file)\n";
  // Games must form a non-empty array holding a number; a bare 5, an empty list or the string
  // "730" fail. An empty context fails whether it comes from the file or from --gdd-context=,
  // which overrides the file's "c". With --resume the task id is checked before the file is read.
  // Here the resume error says "add --wait", since brief submit does not wait by default. A valid
  // request with no profile still exits 1.
  const std::vector<Case> cases = {
      {"", {}, noGames},
      {"", {"--gdd-context", "c"}, noGames},
      {R"({"reference_games":5,"gdd_context":"c"})", {}, noGames},
      {R"({"reference_games":[],"gdd_context":"c"})", {}, noGames},
      {R"({"reference_games":["730"],"gdd_context":"c"})", {}, noGames},
      {"", {"--reference-games", "1"}, noContext},
      {R"({"reference_games":[1],"gdd_context":""})", {}, noContext},
      {R"({"reference_games":[1],"gdd_context":"c"})", {"--gdd-context="}, noContext},
      {"[1]",
       {},
       "Error: invalid JSON in --request-file req.json: cannot unmarshal array into value of type "
       "map[string]interface {}\n"},
      {"",
       {"--request-file", "missing.json"},
       "Error: cannot read --request-file missing.json: open missing.json: no such file or directory\n"},
      {"", {"--resume", "--request-file", "missing.json"}, "Error: --task-id is required with --resume\n"},
      {"",
       {"--resume", "--task-id", "7"},
       "Error: --resume requires --wait (without it resume is a silent no-op); add --wait\n"},
      {kRequest, {}, "Error: no profile specified and no profiles configured; use 'tovi-cli profile add' to add one\n"},
  };
  // useTestProfile is never called here, which is why the last case reaches the profile error.
  for (const auto& c : cases) {
    const RunResult r = run(submitArgs(c.requestFile, c.flags));
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    // Exact equality: nothing at all is printed before the error.
    EXPECT_EQ(r.err, c.err);
  }
  // Not one case, not even the valid one, reaches the service.
  EXPECT_TRUE(mock.requests().empty());
}

// Without --wait, --out takes the submit answer silently, and _task.json lands beside it.
TEST_F(ZltBriefTest, SubmitWritesTheAnswerToOut) {
  useTestProfile();
  mock.on("POST", "/api/v1/zlt/brief", dataReply(kSubmitted));
  const RunResult r = run(submitArgs(kRequest, {"--out", "sub.json"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=5\n");
  EXPECT_EQ(readFile(workDir() + "/sub.json"), kSubmitted);
  const std::string task = readFile(workDir() + "/_task.json");
  // request_file records the name exactly as it was passed.
  EXPECT_TRUE(task.starts_with("{\n  \"request_file\": \"req.json\",\n  \"submitted_at\": ")) << task;
  EXPECT_TRUE(task.ends_with(",\n  \"task_id\": 5\n}")) << task;

  // A missing folder is made for the answer; the task file was written before it existed.
  const RunResult nested = run(submitArgs(kRequest, {"--out", "a/b/sub.json"}));
  EXPECT_EQ(nested.status, 0) << nested.err;
  EXPECT_EQ(readFile(workDir() + "/a/b/sub.json"), kSubmitted);
  EXPECT_FALSE(fileExists(workDir() + "/a/b/_task.json"));

  // A plain file named blocker makes it impossible to create a folder of that name.
  writeFile(workDir() + "/blocker", "");
  const RunResult blocked = run(submitArgs(kRequest, {"--out", "blocker/sub.json"}));
  EXPECT_EQ(blocked.status, 1);
  // The failure exits 1 with the mkdir error, after the submit line.
  EXPECT_TRUE(blocked.err.ends_with("Error: cannot create output dir: mkdir blocker: not a directory\n"))
      << blocked.err;
}

// Unlike audit run, brief submit waits only when --wait is given.
TEST_F(ZltBriefTest, SubmitAndWait) {
  useTestProfile();
  mock.on("POST", "/api/v1/zlt/brief", dataReply(kSubmitted));
  mock.on("GET", "/api/v1/zlt/brief/5",
          {dataReply(R"({"status":"running","progress":{"done":2,"total":7,"message":"cohort"}})"), dataReply(kDone)});
  const RunResult r = run(submitArgs(kRequest, {"--wait", "--poll-interval", "1s", "--out", "res/brief.json"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "[ZLT_RUN] submitted task_id=5\n[ZLT_RUN] running 2/7 cohort\n[ZLT_RUN] done 7/7 \n"
            "[ZLT_RUN] wrote res/brief.json\n");
  EXPECT_EQ(readFile(workDir() + "/res/brief.json"), kDone);
  const auto requests = mock.requests();
  // The submit, then two polls at the brief's task path.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].path, "/api/v1/zlt/brief/5");
  EXPECT_EQ(requests[1].query, "timeout_seconds=1&response_language=en");
}

// A submit answer without a task id is printed as it is, even with --wait and --out.
TEST_F(ZltBriefTest, WaitWithoutTaskIDPrintsTheAnswer) {
  useTestProfile();
  // A task_id that is not a number gives nothing to poll.
  mock.on("POST", "/api/v1/zlt/brief", dataReply(R"({"task_id":"soon","status":"queued"})"));
  const RunResult r = run(submitArgs(kRequest, {"--wait", "--out", "x.json"}));
  EXPECT_EQ(r.status, 0) << r.err;
  // Not even the submitted line is printed, and no file is written: the answer goes to standard
  // output instead.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "{\n  \"status\": \"queued\",\n  \"task_id\": \"soon\"\n}\n");
  EXPECT_FALSE(fileExists(workDir() + "/x.json"));
  EXPECT_EQ(mock.requests().size(), 1u);
}

// Resuming reads no request file and sends no submit.
TEST_F(ZltBriefTest, ResumeWaitsForTheTask) {
  useTestProfile();
  mock.on("GET", "/api/v1/zlt/brief/7", dataReply(kDone));
  // Reading missing.json would fail, as SubmitChecks shows, so success here proves the file is
  // never read. The "zh" language flag reaches the poll query.
  const RunResult r = run({"-o", "json", "zlt", "brief", "submit", "--resume", "--task-id", "7", "--wait",
                           "--request-file", "missing.json", "--poll-interval", "1s", "--response-language", "zh"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "[ZLT_RUN] resuming task_id=7\n[ZLT_RUN] done 7/7 \n");
  EXPECT_NE(r.out.find("\"brief\": \"\\u003cfit\\u003e\""), std::string::npos) << r.out;
  EXPECT_EQ(mock.onlyRequest().query, "timeout_seconds=1&response_language=zh");

  // A second service, reached by setting QUILLMERE_ENDPOINT_URL to its url for this one command.
  MockService lost;
  // A status "error" carrying an "error" field, not error_msg, is reported as a lost task with
  // exit 4.
  lost.on("GET", "/api/v1/zlt/brief/7", dataReply(R"({"status":"error","error":"server restarted"})"));
  const RunResult gone =
      run({"zlt", "brief", "submit", "--resume", "--task-id", "7", "--wait"}, {{"QUILLMERE_ENDPOINT_URL", lost.url()}});
  EXPECT_EQ(gone.status, 4);
  EXPECT_TRUE(gone.err.ends_with("Error: task lost: server restarted\n")) << gone.err;
}

TEST_F(ZltBriefTest, MirrorWaitsUnderItsPath) {
  // This runs before useTestProfile, so the context check comes before any profile is needed.
  const RunResult missing = run({"zlt", "brief", "mirror", "--gdd-name", "n"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Error: --gdd-context is required\n");

  useTestProfile();
  // The answer names a session_id instead of a task_id, and it is still reported as task_id=4 and
  // polled at mirror/4.
  mock.on("POST", "/api/v1/zlt/brief/mirror", dataReply(R"({"session_id":4})"));
  mock.on("GET", "/api/v1/zlt/brief/mirror/4", dataReply(R"({"status":"done","cohort":[1,2]})"));
  const RunResult r = run({"-o", "json", "zlt", "brief", "mirror", "--gdd-context", "g", "--poll-interval", "1s"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Neither reply gives an estimate or progress, so both are reported as zero.
  EXPECT_EQ(r.err, "[ZLT_RUN] submitted task_id=4 estimated_seconds=0\n[ZLT_RUN] done 0/0 \n");
  EXPECT_EQ(r.out, "{\n  \"cohort\": [\n    1,\n    2\n  ],\n  \"status\": \"done\"\n}\n");
  EXPECT_EQ(mock.requests().size(), 2u);
}

TEST_F(ZltBriefTest, ResultCommands) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string query;
  };
  // A plain result sends only the language, and --wait puts timeout_seconds first. mirror-result
  // percent-encodes "a/b" into one path segment. --timeout 3 without --wait is appended after the
  // language.
  const std::vector<Case> cases = {
      {{"result", "12"}, "/api/v1/zlt/brief/12", "response_language=en"},
      {{"result", "12", "--wait", "--poll-interval", "1s"},
       "/api/v1/zlt/brief/12",
       "timeout_seconds=1&response_language=en"},
      {{"mirror-result", "a/b", "--timeout", "3"},
       "/api/v1/zlt/brief/mirror/a%2Fb",
       "response_language=en&timeout_seconds=3"},
      {{"mirror-result", "8", "--wait", "--poll-interval", "2s"},
       "/api/v1/zlt/brief/mirror/8",
       "timeout_seconds=2&response_language=en"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    // One prefix route answers every id, so each case's single request can be checked by path.
    mock.onPrefix("GET", "/api/v1/zlt/brief/",
                  [](const RecordedRequest&) { return dataReply(R"({"status":"done","fit":0.5})"); });
    std::vector<std::string> args = {"-o", "json", "zlt", "brief"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\n  \"fit\": 0.5,\n  \"status\": \"done\"\n}\n");
    expectOnlyRequest({"GET", c.path, c.query}, c.path);
  }

  // mirror-result takes exactly one id.
  const RunResult arity = run({"zlt", "brief", "mirror-result", "1", "2"});
  EXPECT_EQ(arity.status, 1);
  EXPECT_EQ(arity.err, "Error: accepts 1 arg(s), received 2\n");
}

}  // namespace
}  // namespace tovi::testing
