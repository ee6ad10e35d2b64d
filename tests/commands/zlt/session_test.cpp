// zlt session list, detail and feedback: requests, output and argument checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

// Each test drives the whole program in-process through run, checking the mock service's recorded
// requests and the captured output streams.
class ZltSessionTest : public InProcessTest {};

// The first session fills every table column and carries an unknown "extra" field. The second has
// empty strings and a query_type in place of task_type, to show the fallbacks.
constexpr const char* kSessionList = R"({"sessions": [
  {"session_id": 41, "created_at": "2026-03-04T23:30:00-02:00", "task_type": "ask", "status": "done",
   "sample_size": 12, "model_tag": "v3", "design_question": "Would you   play\na roguelike deckbuilder?", "extra": 1},
  {"session_id": 40, "created_at": "", "task_type": "", "query_type": "search", "profile_count": 9}
], "count": 2})";

// Exercises the detail fallbacks: an empty task_type gives way to query_type, and an empty status
// to task_status. profiles_used is a JSON list inside a string, and report_json is an object the
// table only summarises.
constexpr const char* kSessionDetail = R"({"session_id": 7, "created_at": "2026-01-02T03:04:05Z", "task_type": "",
  "query_type": "ask", "status": "", "task_status": "running", "profiles_used": "[3, 5, 8]",
  "report_json": {"a": 1}, "sample_size": 3, "model_tag": "v3", "parent_session_id": null})";

TEST_F(ZltSessionTest, RequestsCarryWhatTheUserSet) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string query;
  };
  // "+42" is read as 42, and a path argument is percent-encoded. An empty --client-token= is still
  // sent because it was set, and a space in the query becomes '+'. Query keys come out in
  // alphabetical order.
  const std::vector<Case> cases = {
      // The limit always goes out, unchecked.
      {{"list"}, "/api/v1/zlt/sessions", "limit=20&response_language=en"},
      {{"list", "--limit", "500", "--response-language", "zh"},
       "/api/v1/zlt/sessions",
       "limit=500&response_language=zh"},
      {{"list", "--limit", "0"}, "/api/v1/zlt/sessions", "limit=0&response_language=en"},
      {{"detail", "7"}, "/api/v1/zlt/sessions/7", "response_language=en"},
      {{"detail", "a/b?c"}, "/api/v1/zlt/sessions/a%2Fb%3Fc", "response_language=en"},
      {{"feedback", "+42", "--canonical-id", "5"}, "/api/v1/zlt/ask/42/feedback/5", "response_language=en"},
      {{"feedback", "42", "--canonical-id", "0", "--client-token="},
       "/api/v1/zlt/ask/42/feedback/0",
       "client_token=&response_language=en"},
      {{"feedback", "42", "--canonical-id=-1", "--client-token", "run 1"},
       "/api/v1/zlt/ask/42/feedback/-1",
       "client_token=run+1&response_language=en"},
      // Beyond the 64-bit range the id is the nearest limit.
      {{"feedback", "99999999999999999999", "--canonical-id", "1"},
       "/api/v1/zlt/ask/9223372036854775807/feedback/1",
       "response_language=en"},
  };
  // A profile must exist for the client to be built. ChecksComeBeforeTheClient leaves it out on
  // purpose.
  useTestProfile();
  for (const auto& c : cases) {
    // Clearing handlers and recorded requests lets expectOnlyRequest see just this case's single
    // request.
    mock.reset();
    // Any GET under the prefix gets an empty answer, so the path and query are judged only by
    // expectOnlyRequest.
    mock.onPrefix("GET", "/api/v1/zlt/", [](const RecordedRequest&) { return dataReply("{}"); });
    std::vector<std::string> args = {"-o", "json", "zlt", "session"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << c.path << r.err;
    expectOnlyRequest({"GET", c.path, c.query, ""}, c.path);
  }
}

TEST_F(ZltSessionTest, Output) {
  struct Case {
    std::string path;
    std::string data;
    std::vector<std::string> args;
    std::string out;
  };
  // In the table, runs of spaces and a newline in the question collapse to single spaces. The
  // created column shows the UTC day, so a late-evening time with a negative offset lands on the
  // next day. An empty field shows "-" or blank. JSON output keeps only the record's known fields,
  // in the record's order, and drops "extra". For feedback, "answers" is dropped and
  // source_platform is labelled source in the table.
  const std::vector<Case> cases = {
      {"/api/v1/zlt/sessions",
       kSessionList,
       {"zlt", "session", "list"},
       "id  created     type    status  n   model_tag  question\n"
       "41  2026-03-05  ask     done    12  v3         Would you play a roguelike deckbuilder?\n"
       "40  -           search          0              -\n"},
      {"/api/v1/zlt/sessions",
       R"({"sessions": [], "count": 0})",
       {"zlt", "session", "list"},
       "id  created  type  status  n  model_tag  question\n"},
      {"/api/v1/zlt/sessions",
       kSessionList,
       {"-o", "json", "zlt", "session", "list"},
       "{\n  \"sessions\": [\n    {\n      \"session_id\": 41,\n      \"created_at\": \"2026-03-04T23:30:00-02:00\",\n"
       "      \"task_type\": \"ask\",\n      \"status\": \"done\",\n      \"design_question\": \"Would you   play\\na "
       "roguelike deckbuilder?\",\n      \"sample_size\": 12,\n      \"model_tag\": \"v3\"\n    },\n    {\n"
       "      \"session_id\": 40,\n      \"created_at\": \"\",\n      \"task_type\": \"\",\n"
       "      \"profile_count\": 9,\n      \"query_type\": \"search\"\n    }\n  ],\n  \"count\": 2\n}\n"},
      {"/api/v1/zlt/sessions/7",
       kSessionDetail,
       {"zlt", "session", "detail", "7"},
       "Field          Value\n"
       "session_id     7\n"
       "created_at     2026-01-02\n"
       "task_type      ask\n"
       "status         running\n"
       "profiles_used  3\n"
       "sample_size    3\n"
       "model_tag      v3\n"
       "report_json    8 bytes — use -o json to read it\n"},
      {"/api/v1/zlt/ask/42/feedback/5",
       R"({"display_name": "Ana", "source_platform": "steam", "answers": [1, 2]})",
       {"zlt", "session", "feedback", "42", "--canonical-id", "5"},
       "Field         Value\n"
       "display_name  Ana\n"
       "source        steam\n"},
      {"/api/v1/zlt/ask/42/feedback/5",
       R"({"display_name": "Ana", "source_platform": "steam", "answers": [1, 2]})",
       {"-o", "json", "zlt", "session", "feedback", "42", "--canonical-id", "5"},
       "{\n  \"display_name\": \"Ana\",\n  \"source_platform\": \"steam\"\n}\n"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", c.path, dataReply(c.data));
    auto r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.path << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
  }
}

// Every refusal here exits with status 1, prints nothing to stdout, and sends no request.
TEST_F(ZltSessionTest, ChecksComeBeforeTheClient) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string badID = "Error: invalid session_id: ";
  const std::string noCID =
      "Error: --canonical-id is required (feedback is now the GET sub-resource /ask/{id}/feedback/{cid})\n";
  // The session id must be a positive integer with no trailing text. A huge negative is refused,
  // unlike the huge positive that the request test clamps.
  const std::vector<Case> cases = {
      {{"feedback", "0", "--canonical-id", "5"}, badID + "0\n"},
      {{"feedback", "abc", "--canonical-id", "5"}, badID + "abc\n"},
      // A leading "-" needs "--" to reach the command as an argument.
      {{"feedback", "--canonical-id", "5", "--", "-3"}, badID + "-3\n"},
      {{"feedback", "12x", "--canonical-id", "5"}, badID + "12x\n"},
      {{"feedback", "--canonical-id", "5", "--", "-99999999999999999999"}, badID + "-99999999999999999999\n"},
      {{"feedback", "42"}, noCID},
      // The session id is checked first.
      {{"feedback", "0"}, badID + "0\n"},
      {{"detail", ""}, "Error: session_id must not be empty\n"},
      {{"detail"}, "Error: accepts 1 arg(s), received 0\n"},
      {{"feedback", "1", "2", "--canonical-id", "5"}, "Error: accepts 1 arg(s), received 2\n"},
      {{"list", "x"}, "Error: unknown command \"x\" for \"tovi-cli zlt session list\"\n"},
  };
  // No profile is configured: a check that ran after the client would fail on the profile instead.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"zlt", "session"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // A single check after the loop covers all cases: none reached the service.
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(ZltSessionTest, ServiceErrorsPassThrough) {
  useTestProfile();
  // A 404's detail text is passed through with exit status 1, not mapped to a panel-specific
  // error.
  mock.on("GET", "/api/v1/zlt/sessions/9", Reply{404, R"({"detail":"session not found"})"});
  auto r = run({"zlt", "session", "detail", "9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: API error (404): session not found\n");
}

}  // namespace
}  // namespace tovi::testing
