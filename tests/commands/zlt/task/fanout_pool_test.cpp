// The concurrent fan-out passes against a slow mock: the worker bounds, repeated players,
// the failed list, the post-done pass and the session's player list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/client.h"
#include "commands/zlt/task/fanout.h"
#include "support/cli_runner.h"
#include "support/mock_service.h"
#include "support/test_context.h"

namespace tovi::commands::zlt::task {
namespace {

using tovi::testing::dataReply;
using tovi::testing::MockService;
using tovi::testing::RecordedRequest;
using tovi::testing::Reply;
using namespace std::chrono_literals;

// The canonical id at the end of a feedback path.
std::int64_t cidOf(const RecordedRequest& req) { return std::stoll(req.path.substr(req.path.rfind('/') + 1)); }

// Answers feedback requests after a delay, counting how many are in flight overall and per player.
class SlowFeedback {
 public:
  // The handler can serve several requests at once, so its counters are kept as atomics or under
  // the mutex.
  SlowFeedback(MockService& mock, std::chrono::milliseconds delay, std::vector<std::int64_t> failing = {})
      : failing_(std::move(failing)) {
    mock.onPrefix("GET", "/api/v1/zlt/ask/", [this, delay](const RecordedRequest& req) {
      const std::int64_t cid = cidOf(req);
      // The count is raised before the sleep and lowered after it, so requests that overlap in
      // time overlap in the count; the reply is chosen only afterwards, so failing players count
      // too.
      track(cid, +1);
      std::this_thread::sleep_for(delay);
      track(cid, -1);
      // Failing players get a 500 with detail "down", which the passes print as "rpc_error:API
      // error (500): down".
      if (std::count(failing_.begin(), failing_.end(), cid) != 0) return Reply{500, R"({"detail":"down"})"};
      return dataReply(R"({"canonical_id":)" + std::to_string(cid) + "}");
    });
  }
  // The highest number of feedback requests seen in flight at once, across all players.
  int peak() const { return peak_.load(); }
  // The highest number of requests for any one canonical id that were in flight at once.
  int peakForOnePlayer() const {
    std::lock_guard lock(mutex_);
    return peakPerPlayer_;
  }

 private:
  void track(std::int64_t cid, int step) {
    // fetch_add returns the old count, so adding step gives the new one: with 2 in flight, +1
    // returns 2 and now is 3.
    const int now = inFlight_.fetch_add(step) + step;
    int seen = peak_.load();
    // The peak is raised only while now is larger; a failed exchange reloads seen, so a higher
    // peak stored by another thread ends the loop.
    while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
    }
    // The map and the per-player peak are guarded together, since std::map allows no concurrent
    // updates.
    std::lock_guard lock(mutex_);
    perPlayer_[cid] += step;
    peakPerPlayer_ = std::max(peakPerPlayer_, perPlayer_[cid]);
  }

  std::vector<std::int64_t> failing_;
  std::atomic<int> inFlight_{0};
  std::atomic<int> peak_{0};
  // Mutable so the const peakForOnePlayer can lock it.
  mutable std::mutex mutex_;
  std::map<std::int64_t, int> perPlayer_;
  int peakPerPlayer_ = 0;
};

client::Client clientFor(const MockService& mock) {
  client::Client c = client::Client::newWithTimeout("k", 5000ms);
  c.baseURL = mock.url();
  return c;
}

// Returns a sorted copy, since the pool lists failures in the order they finish.
std::vector<std::int64_t> sorted(std::vector<std::int64_t> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// "[3,1,2]" for {3, 1, 2}.
std::string jsonList(const std::vector<std::int64_t>& ids) {
  std::string list = "[";
  for (const std::int64_t id : ids) {
    // A size above 1 means an id already follows the '[', so a comma goes before each id after the
    // first.
    if (list.size() > 1) list += ',';
    list += std::to_string(id);
  }
  list += ']';
  return list;
}

// The passes run on a context whose error stream the test reads.
class FanoutPoolTest : public ::testing::Test {
 protected:
  // The bounded pool over a session whose detail names the players, in the fan-out folder
  // "players" of dir (the report beside it): the failed players.
  std::vector<std::int64_t> poolOverSession(MockService& mock, const tovi::testing::TempDir& dir, std::int64_t session,
                                            int workers, const std::vector<std::int64_t>& ids) {
    // The session detail lists the players as a JSON array in the given order.
    mock.on("GET", "/api/v1/zlt/sessions/" + std::to_string(session),
            dataReply(R"({"profiles_used": )" + jsonList(ids) + "}"));
    const FanoutConfig config{session, dir.path() + "/players", workers, "", "en"};
    const FanoutOutcome outcome = sessionFanout(context, clientFor(mock), config);
    // The outcome's full list must equal the session's players in their listed order, whatever
    // order the fetches finish in.
    EXPECT_EQ(outcome.all, ids);
    return outcome.failed;
  }

  tovi::testing::StreamContext streams;
  // A reference to the captured context, used by every pass in this fixture.
  const cliutil::Context& context = streams.context;
};

TEST_F(FanoutPoolTest, ThePoolKeepsItsBoundAndCollectsFailures) {
  struct Case {
    int workers;
    int players;
  };
  // Worker bounds from 1 to 8, each over more players than workers.
  for (const Case c : {Case{1, 5}, Case{3, 14}, Case{8, 30}}) {
    MockService mock;
    tovi::testing::TempDir dir;
    // The 40 ms delay keeps fetches overlapping long enough for the count to reach the bound;
    // players 2, 9 and 12 fail.
    SlowFeedback service(mock, 40ms, {2, 9, 12});
    std::vector<std::int64_t> ids;
    for (int i = 1; i <= c.players; ++i) ids.push_back(i);
    std::vector<std::int64_t> expectedFailed;
    // Only failing ids within the player count are expected, so 5 players give just {2}.
    for (std::int64_t id : {2, 9, 12}) {
      if (id <= c.players) expectedFailed.push_back(id);
    }

    const std::vector<std::int64_t> failed = poolOverSession(mock, dir, 7, c.workers, ids);
    const std::string err = streams.takeErr();

    EXPECT_EQ(sorted(failed), expectedFailed) << c.workers;
    // The peak may never pass the bound, and reaching min(workers, 2) shows that fetches did run
    // side by side when more than one worker was allowed.
    EXPECT_LE(service.peak(), c.workers);
    EXPECT_GE(service.peak(), std::min(c.workers, 2));
    EXPECT_EQ(mock.requests().size(), ids.size() + 1) << "the session detail, then one request per player";
    // One status line per player, repeated or not.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.players);
    EXPECT_NE(err.find("[ZLT_RUN] fanout 1 ok\n"), std::string::npos);
    EXPECT_NE(err.find("[ZLT_RUN] fanout 2 rpc_error:API error (500): down\n"), std::string::npos);
    for (std::int64_t id : ids) {
      const bool bad = std::count(expectedFailed.begin(), expectedFailed.end(), id) != 0;
      // A failed player leaves no file, and every other player leaves one.
      EXPECT_EQ(tovi::testing::fileExists(dir.path() + "/players/" + std::to_string(id) + ".json"), !bad) << id;
    }
  }
}

TEST_F(FanoutPoolTest, RepeatedPlayerIsNeverFetchedTwiceAtOnce) {
  MockService mock;
  tovi::testing::TempDir dir;
  SlowFeedback service(mock, 50ms);
  // Player 7 appears four times among six entries, with six workers free to take them all at once.
  const auto failed = poolOverSession(mock, dir, 1, 6, {7, 7, 7, 8, 7, 9});
  EXPECT_TRUE(failed.empty());
  // Repeats of 7 may each send a request, but never two at the same time.
  EXPECT_EQ(service.peakForOnePlayer(), 1);
  EXPECT_GE(service.peak(), 2);  // other players still ran beside it
  // The file holds one whole reply, not a mix of concurrent writes.
  EXPECT_EQ(tovi::testing::readFile(dir.path() + "/players/7.json"), R"({"canonical_id":7})");
}

TEST_F(FanoutPoolTest, FilesAreWrittenBehindTheFetches) {
  MockService mock;
  tovi::testing::TempDir dir;
  // Each reply is large and carries session 1, so every written file counts as complete for this
  // session-1 pool.
  mock.onPrefix("GET", "/api/v1/zlt/ask/", [](const RecordedRequest& req) {
    return dataReply(R"({"canonical_id":)" + std::to_string(cidOf(req)) + R"(,"session_id":1,"pad":")" +
                     std::string(600, 'x') + "\"}");
  });
  ASSERT_EQ(::mkdir((dir.path() + "/players").c_str(), 0755), 0);
  // A directory at players/2.json lets the fetch of 2 succeed and its rename fail.
  ASSERT_EQ(::mkdir((dir.path() + "/players/2.json").c_str(), 0755), 0);
  // Three workers over the entries 7, 2, 7, 7.
  const auto failed = poolOverSession(mock, dir, 1, 3, {7, 2, 7, 7});
  const std::string err = streams.takeErr();
  // A write's failure is the player's status; a repeated player waits for its file and skips it.
  EXPECT_EQ(failed, (std::vector<std::int64_t>{2}));
  EXPECT_NE(err.find("[ZLT_RUN] fanout 2 write_error:rename " + dir.path() + "/players/2.json: is a directory\n"),
            std::string::npos);
  EXPECT_NE(err.find("[ZLT_RUN] fanout 7 ok\n"), std::string::npos);
  // Four status lines, one per list entry.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4);
  std::size_t skipped = 0;
  for (std::size_t at = 0; (at = err.find("[ZLT_RUN] fanout 7 skip_existing\n", at)) != std::string::npos; ++at) {
    ++skipped;
  }
  // Two of the three entries for 7 are skipped, since they wait for the first 7's file, which is
  // then complete.
  EXPECT_EQ(skipped, 2u);
  EXPECT_EQ(mock.requests().size(), 3u) << "the session detail, then players 7 and 2 once each";
}

TEST_F(FanoutPoolTest, StreamingBoundHoldsAcrossBatches) {
  // The batches, one streaming fan-out each, under a bound of 2 into the folder, against a service
  // that answers after the delay: the most fetches that ran at once.
  const auto peakOf = [&](std::chrono::milliseconds delay, const std::vector<std::vector<std::int64_t>>& batches,
                          const tovi::testing::TempDir& dir) {
    MockService mock;
    SlowFeedback service(mock, delay);
    const FanoutConfig config{1, dir.path(), 2, "", "en"};
    const client::Client c = clientFor(mock);
    // One slot set, built once and shared by every batch, is what the bound across batches rests
    // on.
    const auto slots = fanoutSlots(config);
    TaskGroup group;
    // Each streamingFanout call only queues its players into the group; group.wait is the one
    // place the test joins them.
    for (const auto& batch : batches) streamingFanout(context, c, config, batch, group, slots);
    group.wait();
    return service.peak();
  };
  {
    const tovi::testing::TempDir dir;
    // Five players at 60 ms each, yet never more than two at once.
    EXPECT_EQ(peakOf(60ms, {{1, 2, 3, 4, 5}}, dir), 2);
    for (int id = 1; id <= 5; ++id) {
      EXPECT_TRUE(tovi::testing::fileExists(dir.path() + "/" + std::to_string(id) + ".json")) << id;
    }
  }
  {
    const tovi::testing::TempDir dir;
    // A later batch waits for the slots that the first one still holds.
    EXPECT_EQ(peakOf(300ms, {{1, 2}, {3, 4}, {}}, dir), 2);
  }
  const std::string err = streams.takeErr();
  // 5 + 2 + 2 = 9 status lines, with none for the empty batch.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 9);
}

TEST_F(FanoutPoolTest, PostDonePassFetchesOnlyWhatIsMissing) {
  MockService mock;
  tovi::testing::TempDir dir;
  // No delay, and player 3 fails.
  SlowFeedback service(mock, 0ms, {3});
  // A large record of session 11, so 2.json is already complete for this config.
  const std::string complete = R"({"canonical_id": 2, "session_id": 11, "pad": ")" + std::string(600, 'x') + "\"}";
  tovi::testing::writeFile(dir.path() + "/2.json", complete);
  const FanoutConfig config{11, dir.path(), 8, "", "en"};
  // Ids 0 and -4 are dropped, leaving 1, 2, 3, 1 in all. Once 2 is judged complete, pending=3
  // counts 1, 3 and 1.
  const std::string result =
      R"({"session_id": 11, "feedback_by_player": [{"canonical_id": 1}, {"canonical_id": 2}, {"canonical_id": 0},)"
      R"( {"canonical_id": -4}, {"canonical_id": 3}, {"canonical_id": 1}]})";
  const FanoutOutcome outcome = fanoutRemaining(context, clientFor(mock), config, result);
  const std::string err = streams.takeErr();
  EXPECT_EQ(outcome.all, (std::vector<std::int64_t>{1, 2, 3, 1}));
  EXPECT_EQ(outcome.failed, (std::vector<std::int64_t>{3}));
  // Every file is judged first, so the repeated 1 is fetched twice.
  EXPECT_EQ(err,
            "[ZLT_RUN] post-done fanout pending=3\n[ZLT_RUN] fanout 1 ok\n"
            "[ZLT_RUN] fanout 3 rpc_error:API error (500): down\n[ZLT_RUN] fanout 1 ok\n");
  // Only one fetch was in flight at any time, although the config allows 8 workers.
  EXPECT_EQ(service.peak(), 1);

  // A result with no usable feedback_by_player list (missing, empty, not a list, or the whole
  // result an array) gives an empty outcome and no error.
  for (const std::string none : {"{}", R"({"feedback_by_player": []})", R"({"feedback_by_player": "x"})", "[1]"}) {
    const FanoutOutcome empty = fanoutRemaining(context, clientFor(mock), config, none);
    EXPECT_TRUE(empty.all.empty() && empty.failed.empty()) << none;
  }
}

// The session's profiles_used: the positive integers of a JSON list, or of a JSON text holding
// one; nothing for anything else, which leaves the session without players.
TEST_F(FanoutPoolTest, PlayerLists) {
  // A profiles_used held as JSON text is parsed like a list; a single non-integer element leaves
  // the whole list empty, and non-positive ids are dropped.
  const std::vector<std::pair<std::string, std::vector<std::int64_t>>> cases = {
      {"", {}},  // no profiles_used
      {"null", {}},     {"[3, 1, 2]", {3, 1, 2}}, {R"("[3, 1, 2]")", {3, 1, 2}}, {"[0, -1, 5]", {5}},
      {"[1, 2.5]", {}}, {R"([1, "2"])", {}},      {R"({"a": 1})", {}},           {R"("not json")", {}},
  };
  for (const auto& [raw, ids] : cases) {
    MockService mock;
    tovi::testing::TempDir dir;
    mock.on("GET", "/api/v1/zlt/sessions/5", dataReply(raw.empty() ? "{}" : R"({"profiles_used": )" + raw + "}"));
    // The feedback route is registered only when players are expected.
    if (!ids.empty()) {
      mock.onPrefix("GET", "/api/v1/zlt/ask/5/feedback/", [](const RecordedRequest& req) {
        return dataReply(R"({"canonical_id":)" + std::to_string(cidOf(req)) + "}");
      });
    }
    std::vector<std::int64_t> players;
    try {
      // An empty player list makes sessionFanout throw, so players stays empty and only the
      // message is checked.
      players = sessionFanout(context, clientFor(mock), FanoutConfig{5, dir.path() + "/p", 8, "", "en"}).all;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "session 5 has no canonical_ids (profiles_used and report_json.feedback_by_player both empty)")
          << raw;
    }
    EXPECT_EQ(players, ids) << raw;
  }
  // Drains the status lines that the cases left behind.
  streams.takeErr();
}

TEST_F(FanoutPoolTest, SessionPlayers) {
  struct Case {
    std::string detail;
    std::vector<std::int64_t> ids;  // empty: the command fails
    std::string error;
  };
  // profiles_used may be a JSON text. When it yields no players, report_json.feedback_by_player is
  // used instead, as an object or as JSON text. If both are empty the command fails. An error
  // string in the detail fails as "session detail error", and an error that is not a string fails
  // the parse.
  const std::vector<Case> cases = {
      {R"({"profiles_used": "[3,1,2]"})", {3, 1, 2}, ""},
      {R"({"profiles_used": [0, -1], "report_json": {"feedback_by_player": [{"canonical_id": 4}]}})", {4}, ""},
      {R"({"report_json": "{\"feedback_by_player\": [{\"canonical_id\": 6}, {\"canonical_id\": 2}]}"})", {6, 2}, ""},
      {R"({"profiles_used": [0, -1], "report_json": {"feedback_by_player": []}})",
       {},
       "session 5 has no canonical_ids (profiles_used and report_json.feedback_by_player both empty)"},
      {R"({"error": "gone", "profiles_used": null})", {}, "session detail error: gone"},
      {R"({"profiles_used": [1], "error": 3})",
       {},
       "parse session detail: cannot unmarshal number into field sessionPlayers.error of type string"},
  };
  for (const auto& c : cases) {
    MockService mock;
    tovi::testing::TempDir dir;
    mock.on("GET", "/api/v1/zlt/sessions/5", dataReply(c.detail));
    // A session detail that names no players fails before any feedback is fetched.
    mock.onPrefix("GET", "/api/v1/zlt/ask/5/feedback/",
                  [](const RecordedRequest& req) {
                    return dataReply(R"({"canonical_id":)" + std::to_string(cidOf(req)) + "}");
                  })
        .optional();
    const FanoutConfig config{5, dir.path() + "/p", 8, "", "zh"};
    try {
      const FanoutOutcome outcome = sessionFanout(context, clientFor(mock), config);
      EXPECT_EQ(outcome.all, c.ids) << c.detail;
      EXPECT_TRUE(c.error.empty()) << c.detail;
      EXPECT_TRUE(tovi::testing::fileExists(dir.path() + "/_fanout_report.json"));
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.error) << c.detail;
      // On failure only the session detail was requested.
      EXPECT_EQ(mock.requests().size(), 1u) << c.detail;
      // A failed session creates no folder.
      EXPECT_FALSE(tovi::testing::fileExists(dir.path() + "/p"));
    }
    // The session detail request carries the response language too.
    EXPECT_EQ(mock.requests().front().query, "response_language=zh");
  }
}

}  // namespace
}  // namespace tovi::commands::zlt::task
