// Connection reuse end to end: a wait's polls and a fan-out's fetches keep their connections
// open instead of paying a new handshake for every request.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

using namespace std::chrono_literals;

class ConnectionReuseTest : public CliTest {};

// Builds one poll reply with the given status and done count out of a total of 3.
Reply pollAnswer(const std::string& status, int done) {
  return dataReply(R"({"status":")" + status + R"(","progress":{"done":)" + std::to_string(done) +
                   R"(,"total":3,"completed_canonical_ids":[]}})");
}

// One POST and four polls make five requests. mock.connections counts accepted connections, so 1
// shows that all five shared one kept-alive connection.
TEST_F(ConnectionReuseTest, AWaitSendsEveryPollOnOneConnection) {
  useTestProfile();
  mock.on("POST", "/api/v1/zlt/ask", dataReply(R"({"task_id":77,"estimated_seconds":60})"));
  // The replies are handed out in order, one per poll, so the wait ends on the fourth poll, which
  // reports "done".
  mock.on("GET", "/api/v1/zlt/ask/77",
          {pollAnswer("pending", 0), pollAnswer("running", 1), pollAnswer("running", 2), pollAnswer("done", 3)});
  const RunResult r = run({"zlt", "ask", "submit", "--question", "q", "--wait", "--poll-interval", "1s"});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(mock.requests().size(), 5u);
  EXPECT_EQ(mock.connections(), 1u);
}

// Each worker count gets a fresh service and work folder. The session lookup plus 24 feedback
// fetches make 25 requests, and the connections may number at most one per worker plus one.
TEST_F(ConnectionReuseTest, AFanoutOpensAtMostOneConnectionPerWorkerAndOne) {
  for (const int workers : {1, 3, 8}) {
    MockService service;
    TempDir work;
    useTestProfile();
    std::string players = "[";
    // Builds the list 1 to 24 with commas only between the numbers.
    for (int i = 1; i <= 24; ++i) players += (i > 1 ? "," : "") + std::to_string(i);
    service.on("GET", "/api/v1/zlt/sessions/41", dataReply(R"({"profiles_used":)" + players + "]}"));
    service.onPrefix("GET", "/api/v1/zlt/ask/41/feedback/", [](const RecordedRequest& req) {
      std::this_thread::sleep_for(10ms);  // keeps the workers' fetches overlapping
      // The canonical id is the last path segment, echoed back so each answer matches its request.
      const std::string cid = req.path.substr(req.path.rfind('/') + 1);
      return dataReply(R"({"canonical_id":)" + cid + R"(,"session_id":41,"pad":")" + std::string(520, 'x') + "\"}");
    });
    // The endpoint variable points this run at the service built for this round.
    const RunResult r = run({"zlt", "session", "fanout", "41", "--fanout-dir", work.path() + "/players/",
                             "--max-workers", std::to_string(workers)},
                            {{"QUILLMERE_ENDPOINT_URL", service.url()}});

    EXPECT_EQ(r.status, 0) << workers << ": " << r.err;
    EXPECT_EQ(service.requests().size(), 25u) << workers;
    EXPECT_LE(service.connections(), static_cast<std::size_t>(workers) + 1) << workers;
  }
}

}  // namespace
}  // namespace tovi::testing
