// zlt tasks cancel: the request it sends, what it prints and how it fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

// Runs the CLI in process against mock, the scripted service that records every request.
class ZltTasksTest : public InProcessTest {};

// Each case runs cancel once and expects exactly one DELETE. The id is percent-encoded as a single
// path segment, and the query is built from the flags.
TEST_F(ZltTasksTest, CancelSendsOneDelete) {
  struct Case {
    std::vector<std::string> flags;
    std::string id;
    std::string path;
    std::string query;
  };
  // The blank in "audit 7" is query-encoded as '+'. An empty --client-token= still sends
  // client_token with no value. response_language defaults to en. The '/' and '..' in an id are
  // escaped so they cannot change the path.
  const std::vector<Case> cases = {
      {{}, "12", "/api/v1/zlt/tasks/12", "response_language=en"},
      {{"--client-token", "audit 7", "--response-language", "zh"},
       "12",
       "/api/v1/zlt/tasks/12",
       "client_token=audit+7&response_language=zh"},
      {{"--client-token="}, "12", "/api/v1/zlt/tasks/12", "client_token=&response_language=en"},
      {{}, "a/b", "/api/v1/zlt/tasks/a%2Fb", "response_language=en"},
      {{}, "..", "/api/v1/zlt/tasks/%2E%2E", "response_language=en"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    // Reset clears the previous case's routes and recorded requests, so expectOnlyRequest sees
    // only this run.
    mock.reset();
    mock.onPrefix("DELETE", "/api/v1/zlt/tasks/", [](const RecordedRequest&) {
      return dataReply(R"({"task_id": 12, "status": "cancelling", "note": "<ok>"})");
    });
    std::vector<std::string> args = {"-o", "json", "zlt", "tasks", "cancel", c.id};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << c.id << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "{\n  \"note\": \"\\u003cok\\u003e\",\n  \"status\": \"cancelling\",\n  \"task_id\": 12\n}\n");
    expectOnlyRequest({"DELETE", c.path, c.query, ""}, c.id);
  }
}

// Every refusal exits 1, prints nothing on stdout and sends no request.
TEST_F(ZltTasksTest, CancelFailures) {
  struct Case {
    std::vector<std::string> args;
    bool profile;
    std::string err;
  };
  const std::vector<Case> cases = {
      // The id is checked before the profile is resolved.
      {{"zlt", "tasks", "cancel", ""}, false, "Error: task_id must not be empty\n"},
      {{"zlt", "tasks", "cancel", "9"},
       false,
       "Error: no profile specified and no profiles configured; use 'tovi-cli profile add' to add one\n"},
      {{"zlt", "tasks", "cancel"}, true, "Error: accepts 1 arg(s), received 0\n"},
      {{"zlt", "tasks", "cancel", "1", "2"}, true, "Error: accepts 1 arg(s), received 2\n"},
  };
  for (const auto& c : cases) {
    // The cases without a profile come first in the list, before any useTestProfile call in this
    // loop, so the missing-profile error can appear.
    if (c.profile) useTestProfile();
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // None of the refused runs reached the service.
  EXPECT_TRUE(mock.requests().empty());

  // The service's refusal is the client's error, exit 1: cancel has no task-error mapping.
  useTestProfile();
  // The detail text of the 404 body is what appears in the error line.
  mock.on("DELETE", "/api/v1/zlt/tasks/5", Reply{404, R"({"detail":"task not found"})"});
  auto lost = run({"zlt", "tasks", "cancel", "5"});
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.err, "Error: API error (404): task not found\n");
}

// Without -o json the reply is printed as key and value lines.
TEST_F(ZltTasksTest, CancelPrintsATableByDefault) {
  useTestProfile();
  mock.on("DELETE", "/api/v1/zlt/tasks/3", dataReply(R"({"status": "cancelled"})"));
  auto r = run({"zlt", "tasks", "cancel", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "status:  cancelled\n");
}

}  // namespace
}  // namespace tovi::testing
