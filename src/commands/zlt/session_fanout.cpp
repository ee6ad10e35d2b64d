/*
 * Fetches a past session's player list, then fetches each player's feedback into a folder with a
 * bounded pool of workers, and provides the "session fanout" command for it. runSessionFanout
 * parses the id and flags. sessionFanout reads the session detail, picks the player ids
 * (profiles_used first, report_json as fallback), creates the folder and hands the ids to
 * fanoutAll. fanoutAll's workers share an atomic index, a failed-id list and one lock per id. The
 * coverage line and a JSON summary are written before the command fails on any failed id.
 */
#include "commands/zlt/session_fanout.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <ostream>

#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "commands/zlt/leaves.h"
#include "commands/zlt/panel.h"
#include "errors/errors.h"
#include "files/files.h"
#include "json/json.h"

namespace tovi::zlt {
namespace {

constexpr const char* kSessionFanoutLong =
    "Fetch every player's full feedback of a historical session into --fanout-dir\n"
    "(one {cid}.json per player; existing non-trivial files are skipped), then write\n"
    "_fanout_report.json next to the folder, in the same format as the streaming\n"
    "fan-out of 'zlt ask submit --wait'.\n"
    "\n"
    "Exit codes: 0 = full coverage, 2 = ≥1 fan-out call failed.";

// The session detail as decoded. The two Raw fields keep their JSON text, because either may hold
// a list or a JSON string containing one, and sessionPlayerIDs unquotes them itself.
struct SessionPlayers {
  json::Raw profilesUsed;
  json::Raw reportJSON;
  std::string error;

  static constexpr std::string_view typeName = "zlt.sessionPlayers";
  static constexpr auto fields = std::make_tuple(json::field("profiles_used", &SessionPlayers::profilesUsed),
                                                 json::field("report_json", &SessionPlayers::reportJSON),
                                                 json::field("error", &SessionPlayers::error));
};

struct FanoutSummary {
  std::int64_t failCount = 0;
  std::optional<std::vector<std::int64_t>> failedCanonicalIDs;  // null when none failed
  std::string fanoutDir;
  std::int64_t ok = 0;
  std::int64_t sessionID = 0;
  std::int64_t total = 0;

  static constexpr std::string_view typeName = "zlt.fanoutSummary";
  static constexpr auto fields = std::make_tuple(
      json::field("fail_count", &FanoutSummary::failCount),
      json::field("failed_canonical_ids", &FanoutSummary::failedCanonicalIDs),
      json::field("fanout_dir", &FanoutSummary::fanoutDir), json::field("ok", &FanoutSummary::ok),
      json::field("session_id", &FanoutSummary::sessionID), json::field("total", &FanoutSummary::total));
};

// A JSON text value stands for the JSON it holds.
std::string unquoted(std::string_view raw) {
  // The JSON string "\"[1,2]\"" gives [1,2]; the text [1,2] or any other non-string comes back
  // unchanged.
  const json::Document doc = json::parseView(raw);
  return std::string(doc.root().isString() ? doc.root().asString() : raw);
}

// profiles_used wins whenever it yields a positive id. Only when it yields none and report_json is
// non-empty are the ids read from the report. A report that cannot be read gives an empty list
// instead of an error, so the caller reports the missing players.
std::vector<std::int64_t> sessionPlayerIDs(const SessionPlayers& session) {
  std::vector<std::int64_t> ids = parseCidList(session.profilesUsed.text);
  if (!ids.empty() || session.reportJSON.empty()) return ids;
  try {
    return feedbackPlayerIDs(unquoted(session.reportJSON.text));
  } catch (const std::exception&) {
    return {};
  }
}

// Accepts one optional leading '+' and otherwise only a full decimal parse: "+42" gives 42. "42x",
// "+", "0", "-5" and values beyond int64 all fail with the same message.
std::int64_t parseSessionID(const std::string& arg) {
  std::string_view digits(arg);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || id <= 0) {
    throw errors::Error("invalid session_id: " + arg);
  }
  return id;
}

// The coverage line and the flushed summary come before failIfAnyFailed, so a partial run still
// shows its failed ids before the command exits. With 5 ids of which 2 failed, the summary reads
// total 5, fail_count 2, ok 3.
void runSessionFanout(cli::Command& cmd, const std::vector<std::string>& args) {
  const std::int64_t sessionID = parseSessionID(args[0]);
  const std::string fanoutDir = cmd.getString("fanout-dir");
  if (fanoutDir.empty()) throw errors::Error("--fanout-dir is required");
  const std::int64_t workers = cmd.getInt64("max-workers");
  const std::string clientToken = cmd.getString("client-token");
  const client::Client c = cliutil::getClientWithTimeout(cmd, cliutil::kDefaultTimeout);

  const std::string language = zltResponseLanguage(cmd);
  const FanoutConfig config{sessionID, fanoutDir, fanoutWorkers(workers), clientToken, language};
  const FanoutOutcome outcome = sessionFanout(c, config, language);
  writeCoverageLine(outcome);

  FanoutSummary summary;
  summary.failCount = static_cast<std::int64_t>(outcome.failed.size());
  if (!outcome.failed.empty()) summary.failedCanonicalIDs = outcome.failed;
  summary.fanoutDir = fanoutDir;
  summary.total = static_cast<std::int64_t>(outcome.all.size());
  summary.ok = summary.total - summary.failCount;
  summary.sessionID = sessionID;
  cmd.out() << json::toText(summary, 2) << '\n';
  cmd.out().flush();
  failIfAnyFailed(outcome);
}

}  // namespace

// Order and duplicates are kept, and non-positive entries are dropped: "[3,0,-1,7]", or the JSON
// string holding it, gives {3,7}. Text that does not decode as a list of integers gives none.
std::vector<std::int64_t> parseCidList(std::string_view raw) {
  if (raw.empty()) return {};
  std::vector<std::int64_t> positive;
  try {
    for (const std::int64_t id : json::decode<std::vector<std::int64_t>>(unquoted(raw))) {
      if (id > 0) positive.push_back(id);
    }
  } catch (const std::exception&) {
    return {};
  }
  return positive;
}

std::vector<std::int64_t> fanoutAll(const client::Client& client, const FanoutConfig& config,
                                    const std::vector<std::int64_t>& ids) {
  std::atomic<std::size_t> next{0};
  std::mutex failedLock;
  std::vector<std::int64_t> failed;
  // One lock per player file, all made before any task starts, so that a repeated id never
  // has two tasks writing its file at once.
  std::map<std::int64_t, std::mutex> fileLocks;
  // operator[] default-constructs each mutex here. Workers look them up only with at(), which
  // never inserts, so the map is only read while they run.
  for (const std::int64_t id : ids) fileLocks[id];

  // maxWorkers workers, each taking the next id as soon as it is free: the bound holds without
  // a hand-over through this thread for every player.
  const auto work = [&] {
    // Each fetch_add hands out a distinct index, so each position is fetched once. With 3 ids and
    // 2 workers, indices 0 and 1 go first and 2 goes to whichever worker finishes first. Each
    // worker's next claim (3 or 4) then ends it.
    for (std::size_t i; (i = next.fetch_add(1)) < ids.size();) {
      const std::int64_t id = ids[i];
      std::string status;
      {
        const std::lock_guard hold(fileLocks.at(id));
        status = fanoutOne(client, config, id);
      }
      writeFanoutLine(id, status);
      if (isFanoutFailure(status)) {
        const std::lock_guard hold(failedLock);
        failed.push_back(id);
      }
    }
  };
  TaskGroup group;  // declared last: its destructor waits for the workers before the above go
  // Never more workers than ids, so an empty list starts none and returns no failures.
  const std::size_t workers = std::min(ids.size(), static_cast<std::size_t>(config.maxWorkers));
  for (std::size_t w = 0; w < workers; ++w) group.start(work);
  group.wait();
  return failed;
}

// Every failure before the fetching starts throws a wrapped message. The folder is created only
// once the player list is known to be non-empty, so a session without players leaves nothing on
// disk.
FanoutOutcome sessionFanout(const client::Client& client, const FanoutConfig& config,
                            const std::string& responseLanguage) {
  std::string answer;
  try {
    answer = client.get(fmt::format("{}/sessions/{}", kPanelPrefix, config.sessionID),
                        {{"response_language", {responseLanguage}}});
  } catch (const std::exception&) {
    errors::rethrowWrapped("fetch session detail");
  }
  SessionPlayers session;
  try {
    session = json::decode<SessionPlayers>(client::unwrapData(answer));
  } catch (const std::exception&) {
    errors::rethrowWrapped("parse session detail");
  }
  // An in-band error wins over any ids the detail may also carry.
  if (!session.error.empty()) throw errors::Error("session detail error: " + session.error);

  FanoutOutcome outcome{sessionPlayerIDs(session), {}};
  if (outcome.all.empty()) {
    throw errors::Error(fmt::format(
        "session {} has no canonical_ids (profiles_used and report_json.feedback_by_player both empty)",
        config.sessionID));
  }
  try {
    files::makeDirs(config.fanoutDir, 0755);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot create fanout dir " + config.fanoutDir);
  }
  outcome.failed = fanoutAll(client, config, outcome.all);
  writeFanoutReportOrWarn(config, outcome);
  return outcome;
}

void addSessionFanoutCommand(cli::Command& session) {
  auto fanout = std::make_unique<cli::Command>("fanout <session_id>", "Batch-fetch per-player feedback for a session",
                                               kSessionFanoutLong);
  // Exactly one positional argument, which runSessionFanout reads as args[0] without its own
  // check.
  fanout->args = cli::exactArgs(1);
  fanout->flags()
      .addText("fanout-dir", '\0', "", "Per-player feedback output directory (required)")
      .addInt("max-workers", '\0', kDefaultFanoutWorkers, "Fan-out concurrency cap")
      .addText("client-token", '\0', "", "Audit identifier");
  fanout->run = runSessionFanout;
  session.addCommand(std::move(fanout));
}

}  // namespace tovi::zlt
