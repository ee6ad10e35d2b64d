// One player's fetch, as the streaming and the post-done passes make it: status words, the file
// written byte for byte, the complete-file rule, what counts as failed, and where the report goes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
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
using tovi::testing::Reply;
using namespace std::chrono_literals;

client::Client clientFor(const MockService& mock) {
  client::Client c = client::Client::newWithTimeout("k", 5000ms);
  c.baseURL = mock.url();
  return c;
}

// "[ZLT_RUN] fanout <cid> <status>" and its newline.
std::string fanoutLine(std::int64_t canonicalID, const std::string& status) {
  return "[ZLT_RUN] fanout " + std::to_string(canonicalID) + " " + status + "\n";
}

// The passes run on a context whose error stream the test reads.
class FanoutOneTest : public ::testing::Test {
 protected:
  // The player fetched as the streaming pass fetches each new player, its file handed to the
  // writer: the lines printed.
  std::string streamed(const MockService& mock, const FanoutConfig& config, std::int64_t canonicalID) {
    // A fresh client per call, so each fetch goes to the mock passed in rather than to one from an
    // earlier case.
    const client::Client c = clientFor(mock);
    TaskGroup group;
    // The batch holds just this player, and the slot set comes fresh from fanoutSlots(config);
    // streamingFanout only queues the fetch into the group, which is why the group is waited on
    // before the stream is read.
    streamingFanout(streams.context, c, config, {canonicalID}, group, fanoutSlots(config));
    group.wait();
    // takeErr drains the captured stream, so a second call in the same test sees only its own
    // lines, as LocalFailures relies on.
    return streams.takeErr();
  }

  // The player fetched by the pass after the task is done, which writes the file itself: the
  // lines printed and the outcome.
  std::pair<std::string, FanoutOutcome> fetchedAfterDone(const MockService& mock, const FanoutConfig& config,
                                                         std::int64_t canonicalID) {
    // The smallest task result the post-done pass can read: a feedback_by_player list with one
    // entry naming the player's canonical_id.
    const std::string result = R"({"feedback_by_player": [{"canonical_id": )" + std::to_string(canonicalID) + "}]}";
    // fanoutRemaining prints a "post-done fanout pending=N" line ahead of its status lines, and
    // the outcome carries the failed players.
    FanoutOutcome outcome = fanoutRemaining(streams.context, clientFor(mock), config, result);
    return {streams.takeErr(), std::move(outcome)};
  }

  // Owns the context handed to every pass, whose error stream collects the status lines.
  tovi::testing::StreamContext streams;
};

// A feedback record of the session, padded beyond the trivial size.
std::string bigRecord(std::int64_t session) {
  // Canonical id 5 and the session match the configs below, and the 600-byte pad keeps the record
  // above the 500-byte size that CompleteFilesAreSkipped puts at the edge of a complete file.
  return R"({"canonical_id": 5, "session_id": )" + std::to_string(session) + R"(, "pad": ")" + std::string(600, 'x') +
         "\"}";
}

TEST_F(FanoutOneTest, StatusWordsAndFiles) {
  // One reply for player 5, the status word it must print, and the exact bytes it must leave in
  // players/5.json.
  struct Case {
    std::string name;
    Reply reply;
    std::string status;
    std::string file;  // empty: no file written
  };
  // The "a<b" text checks that the file holds the record byte for byte, with no escaping of '<'.
  const std::string record = R"({"canonical_id": 5, "session_id": 9, "text": "a<b"})";
  // A bare body is handled like an enveloped one. An "error" member gives zlt_error only when
  // canonical_id is its sole other member; with a third member the record is saved as it came. An
  // array fails to parse, and null or a missing canonical_id is an invalid payload.
  const std::vector<Case> cases = {
      {"enveloped record", dataReply(record), "ok", record},
      {"bare record", Reply{200, record}, "ok", record},
      {"error beside canonical_id", dataReply(R"({"error":"x","canonical_id":5})"), "zlt_error:x", ""},
      {"error object", dataReply(R"({"error":{"code":1},"canonical_id":5})"), R"(zlt_error:{"code":1})", ""},
      {"error with two more members", dataReply(R"({"error":"x","canonical_id":5,"k":1})"), "ok",
       R"({"error":"x","canonical_id":5,"k":1})"},
      {"in-band error", Reply{200, R"({"error":"boom"})"}, "rpc_error:API error (in-band, HTTP 200): boom", ""},
      {"service error", Reply{500, R"({"detail":"down"})"}, "rpc_error:API error (500): down", ""},
      {"list", dataReply("[1,2]"), "parse_error:cannot unmarshal array into value of type map[string]interface {}", ""},
      {"null", Reply{200, "null"}, "zlt_error:invalid feedback payload (no canonical_id)", ""},
      {"no canonical_id", dataReply(R"({"session_id":9})"), "zlt_error:invalid feedback payload (no canonical_id)", ""},
  };
  // Each case gets its own mock and temporary folder, so no file or request carries over into the
  // next case.
  for (const auto& c : cases) {
    MockService mock;
    tovi::testing::TempDir dir;
    mock.on("GET", "/api/v1/zlt/ask/9/feedback/5", c.reply);
    // Session 9, a players folder the pass has to create, 8 workers, no client token and the
    // language "en".
    const FanoutConfig config{9, dir.path() + "/players", 8, "", "en"};
    EXPECT_EQ(streamed(mock, config, 5), fanoutLine(5, c.status)) << c.name;
    const std::string path = dir.path() + "/players/5.json";
    if (c.file.empty()) {
      EXPECT_FALSE(tovi::testing::fileExists(path)) << c.name;
    } else {
      EXPECT_EQ(tovi::testing::readFile(path), c.file) << c.name;
      // Files reach their place by rename (see the write_error text in LocalFailures), and they
      // must still end up with mode 0644.
      EXPECT_EQ(tovi::testing::fileMode(path), 0644u) << c.name;
    }
    // Even failing replies come from a single request, whose query holds only the language when
    // the token is empty.
    EXPECT_EQ(mock.onlyRequest().query, "response_language=en") << c.name;
  }
}

TEST_F(FanoutOneTest, QueryCarriesLanguageAndToken) {
  MockService mock;
  tovi::testing::TempDir dir;
  mock.on("GET", "/api/v1/zlt/ask/3/feedback/44", dataReply(R"({"canonical_id":44})"));
  // The folder is the temporary directory itself, with the client token "audit 1" and the language
  // "zh".
  const FanoutConfig config{3, dir.path(), 8, "audit 1", "zh"};
  EXPECT_EQ(streamed(mock, config, 44), fanoutLine(44, "ok"));
  // The token comes before the language, and the space in "audit 1" is encoded as '+'.
  EXPECT_EQ(mock.onlyRequest().query, "client_token=audit+1&response_language=zh");
}

TEST_F(FanoutOneTest, CompleteFilesAreSkipped) {
  // The bytes placed at 5.json before the pass, and whether the pass must still fetch the player.
  struct Case {
    std::string name;
    std::string existing;
    bool fetched;
  };
  const std::string small = R"({"session_id": 9})";
  // The same small record padded to 501 bytes is complete and 500 bytes is not, so only sizes
  // above 500 count. Above that size the file must also hold the config's session as a number.
  // Another session, 0, the text "9" or unparsable JSON all force a fetch, while the key's letter
  // case does not matter.
  const std::vector<Case> cases = {
      {"501 bytes of the session", small + std::string(501 - small.size(), ' '), false},
      {"500 bytes of the session", small + std::string(500 - small.size(), ' '), true},
      {"large, another session", bigRecord(8), true},
      {"large, session 0", bigRecord(0), true},
      {"large, not JSON", std::string(900, '{'), true},
      {"large, session as text", R"({"session_id": "9", "pad": ")" + std::string(600, 'x') + "\"}", true},
      {"large, key in other case", R"({"Session_ID": 9, "pad": ")" + std::string(600, 'x') + "\"}", false},
  };
  for (const auto& c : cases) {
    MockService mock;
    tovi::testing::TempDir dir;
    const std::string fresh = R"({"canonical_id": 5, "session_id": 9})";
    mock.on("GET", "/api/v1/zlt/ask/9/feedback/5", dataReply(fresh)).optional();  // a complete file is not fetched
    tovi::testing::writeFile(dir.path() + "/5.json", c.existing);
    const FanoutConfig config{9, dir.path(), 8, "", "en"};
    EXPECT_EQ(streamed(mock, config, 5), fanoutLine(5, c.fetched ? "ok" : "skip_existing")) << c.name;
    // Fetched files are overwritten with the fresh record, and skipped ones keep their old bytes.
    EXPECT_EQ(mock.requests().size(), c.fetched ? 1u : 0u) << c.name;
    EXPECT_EQ(tovi::testing::readFile(dir.path() + "/5.json"), c.fetched ? fresh : c.existing) << c.name;
  }
}

// A FIFO where a player's file belongs is neither waited on nor read: it is fetched again and
// replaced by a regular file.
TEST_F(FanoutOneTest, WhatIsNoRegularFileIsFetchedAgain) {
  MockService mock;
  tovi::testing::TempDir dir;
  const std::string fresh = R"({"canonical_id": 5, "session_id": 9})";
  mock.on("GET", "/api/v1/zlt/ask/9/feedback/5", dataReply(fresh));
  const std::string path = dir.path() + "/5.json";
  // ASSERT stops the test if the pipe cannot be made, since the rest would then only test a
  // missing file.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  EXPECT_EQ(streamed(mock, FanoutConfig{9, dir.path(), 8, "", "en"}, 5), fanoutLine(5, "ok"));
  // readFile now reads the fetched record, so the pipe was replaced by a regular file at the same
  // path.
  EXPECT_EQ(tovi::testing::readFile(path), fresh);
}

TEST_F(FanoutOneTest, LocalFailures) {
  MockService mock;
  tovi::testing::TempDir dir;
  mock.on("GET", "/api/v1/zlt/ask/9/feedback/5", dataReply(R"({"canonical_id":5})"));
  // A regular file named plain means no folder can be made beneath it.
  tovi::testing::writeFile(dir.path() + "/plain", "x");
  const std::string pending = "[ZLT_RUN] post-done fanout pending=1\n";
  const auto [noFolder, unmade] = fetchedAfterDone(mock, FanoutConfig{9, dir.path() + "/plain/sub", 8, "", "en"}, 5);
  // mkdir fails on plain itself, so the message names plain and not the requested plain/sub.
  EXPECT_EQ(noFolder, pending + fanoutLine(5, "mkdir_error:mkdir " + dir.path() + "/plain: not a directory"));
  EXPECT_EQ(unmade.failed, (std::vector<std::int64_t>{5}));
  // With a directory in the file's place the fetch succeeds, but the rename onto the directory
  // fails.
  ASSERT_EQ(::mkdir((dir.path() + "/5.json").c_str(), 0755), 0);
  const auto [taken, unwritten] = fetchedAfterDone(mock, FanoutConfig{9, dir.path(), 8, "", "en"}, 5);
  EXPECT_EQ(taken, pending + fanoutLine(5, "write_error:rename " + dir.path() + "/5.json: is a directory"));
  // Both local failures put the player in the failed list, like a service failure.
  EXPECT_EQ(unwritten.failed, (std::vector<std::int64_t>{5}));
}

// "ok" and "skip_existing" are successes, every other status word a failure.
TEST_F(FanoutOneTest, StatusWordsThatCountAsSuccess) {
  MockService mock;
  tovi::testing::TempDir dir;
  const std::string players = dir.path() + "/players";
  // Players 1 to 4, each set up below to reach a different status word.
  mock.on("GET", "/api/v1/zlt/sessions/9", dataReply(R"({"profiles_used": [1, 2, 3, 4]})"));
  mock.on("GET", "/api/v1/zlt/ask/9/feedback/1", dataReply(R"({"canonical_id":1})"));
  mock.on("GET", "/api/v1/zlt/ask/9/feedback/3", Reply{500, R"({"detail":"down"})"});
  mock.on("GET", "/api/v1/zlt/ask/9/feedback/4", dataReply(R"({"error":"x","canonical_id":4})"));
  // A large record of session 9 makes 2.json complete ahead of time, so player 2 needs no feedback
  // route.
  tovi::testing::writeFile(players + "/2.json", bigRecord(9));
  // With one worker, the status lines come out in list order, which the exact comparison below
  // relies on.
  const FanoutOutcome outcome = sessionFanout(streams.context, clientFor(mock), FanoutConfig{9, players, 1, "", "en"});
  EXPECT_EQ(streams.takeErr(), fanoutLine(1, "ok") + fanoutLine(2, "skip_existing") +
                                   fanoutLine(3, "rpc_error:API error (500): down") + fanoutLine(4, "zlt_error:x"));
  // Only the failing statuses are listed, in the order the players were listed.
  EXPECT_EQ(outcome.failed, (std::vector<std::int64_t>{3, 4}));
}

TEST_F(FanoutOneTest, WorkerCount) {
  // Zero and negative counts fall back to 8, and positive counts are kept as given, 20 included.
  EXPECT_EQ(fanoutWorkers(0), 8);
  EXPECT_EQ(fanoutWorkers(-3), 8);
  EXPECT_EQ(fanoutWorkers(1), 1);
  EXPECT_EQ(fanoutWorkers(20), 20);
}

TEST_F(FanoutOneTest, ReportBesideTheFolder) {
  // Each folder path is normalised by its text alone (doubled slashes, "." and ".." removed), and
  // the report goes into its parent. A folder with no parent gives a bare name, and the root, like
  // "/..", stays at "/".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"out/players/", "out/_fanout_report.json"},
      {"out/players", "out/_fanout_report.json"},
      {"out//a/./players", "out/a/_fanout_report.json"},
      {"out/a/../players", "out/_fanout_report.json"},
      {"players", "_fanout_report.json"},
      {"./players", "_fanout_report.json"},
      {"/players", "/_fanout_report.json"},
      {"/", "/_fanout_report.json"},
      {"../players", "../_fanout_report.json"},
      {"../..", "../_fanout_report.json"},
      {".", "_fanout_report.json"},
      {"a/..", "_fanout_report.json"},
      {"//", "/_fanout_report.json"},
      {"/..", "/_fanout_report.json"},
  };
  // The folder path is printed on a failure to name the case.
  for (const auto& [dir, report] : cases) EXPECT_EQ(fanoutReportPath(dir), report) << dir;
}

TEST_F(FanoutOneTest, ReportText) {
  tovi::testing::TempDir dir;
  const FanoutConfig config{42, dir.path() + "/players", 8, "", "en"};
  // The outcome is {all, failed}: the repeated 2 still counts, giving total 4 and ok 4.
  writeFanoutReportOrWarn(streams.context, config, {{1, 2, 3, 2}, {}});
  // The keys are sorted and indented by two spaces, with no trailing newline, and an empty failed
  // list prints as null, not [].
  EXPECT_EQ(tovi::testing::readFile(dir.path() + "/_fanout_report.json"),
            "{\n  \"fail_count\": 0,\n  \"failed_canonical_ids\": null,\n  \"ok\": 4,\n  \"session_id\": 42,\n"
            "  \"total\": 4,\n  \"via\": \"tovi-cli\"\n}");
  // ok is total minus fail_count (3 − 2 = 1), and the failed ids keep their order 3, 1 instead of
  // being sorted.
  writeFanoutReportOrWarn(streams.context, config, {{1, 2, 3}, {3, 1}});
  EXPECT_EQ(tovi::testing::readFile(dir.path() + "/_fanout_report.json"),
            "{\n  \"fail_count\": 2,\n  \"failed_canonical_ids\": [\n    3,\n    1\n  ],\n  \"ok\": 1,\n"
            "  \"session_id\": 42,\n  \"total\": 3,\n  \"via\": \"tovi-cli\"\n}");
  EXPECT_EQ(tovi::testing::fileMode(dir.path() + "/_fanout_report.json"), 0644u);
  // A report that was written prints nothing.
  EXPECT_EQ(streams.takeErr(), "");

  // A report that cannot be written is only warned about.
  std::filesystem::remove(dir.path() + "/_fanout_report.json");
  // A directory at the report's path makes the final rename fail.
  ASSERT_EQ(::mkdir((dir.path() + "/_fanout_report.json").c_str(), 0755), 0);
  writeFanoutReportOrWarn(streams.context, config, {{1}, {}});
  // The failure only reaches the error stream as a warning; nothing is thrown, or the test would
  // stop here.
  EXPECT_EQ(streams.takeErr(), "[ZLT_RUN] warning: cannot write _fanout_report.json: rename " + dir.path() +
                                   "/_fanout_report.json: is a directory\n");
}

}  // namespace
}  // namespace tovi::commands::zlt::task
