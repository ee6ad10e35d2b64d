#include "commands/zlt/task/fanout.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <unordered_set>
#include <utility>

#include "client/envelope.h"
#include "commands/zlt/task/fanout_writer.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/run_line.h"
#include "commands/zlt/task/task_errors.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/folder_names.h"
#include "files/local_file.h"
#include "files/normal_path.h"
#include "files/temp_file.h"
#include "files/temp_sweep.h"
#include "json/bind.h"
#include "json/error.h"
#include "json/raw.h"
#include "json/reader.h"
#include "json/value.h"
#include "text/controls.h"

namespace tovi::commands::zlt::task {
namespace {

constexpr std::size_t kTrivialFileSize = 500;
// A player's file beyond this is not one the run wrote: it is fetched again.
constexpr std::size_t kPlayerFileLimit = std::size_t{64} << 20;

struct FileSession {
  std::int64_t sessionID = 0;

  static constexpr char typeName[] = "zlt.fileSession";
  static constexpr auto fields = std::make_tuple(json::field("session_id", &FileSession::sessionID));
};

struct PlayerEntry {
  std::int64_t canonicalID = 0;

  static constexpr char typeName[] = "zlt.playerEntry";
  static constexpr auto fields = std::make_tuple(json::field("canonical_id", &PlayerEntry::canonicalID));
};

struct FinalAskResult {
  std::vector<PlayerEntry> feedbackByPlayer;

  static constexpr char typeName[] = "zlt.finalAskResult";
  static constexpr auto fields = std::make_tuple(json::field("feedback_by_player", &FinalAskResult::feedbackByPlayer));
};

struct FanoutReport {
  std::int64_t failCount = 0;
  std::optional<std::vector<std::int64_t>> failedCanonicalIDs;  // null when none failed
  std::int64_t ok = 0;
  std::int64_t sessionID = 0;
  std::int64_t total = 0;
  std::string via = "tovi-cli";

  static constexpr char typeName[] = "zlt.fanoutReport";
  static constexpr auto fields =
      std::make_tuple(json::field("fail_count", &FanoutReport::failCount),
                      json::field("failed_canonical_ids", &FanoutReport::failedCanonicalIDs),
                      json::field("ok", &FanoutReport::ok), json::field("session_id", &FanoutReport::sessionID),
                      json::field("total", &FanoutReport::total), json::field("via", &FanoutReport::via));
};

struct SessionPlayers {
  json::Raw profilesUsed;
  json::Raw reportJSON;
  std::string error;

  static constexpr char typeName[] = "zlt.sessionPlayers";
  static constexpr auto fields = std::make_tuple(json::field("profiles_used", &SessionPlayers::profilesUsed),
                                                 json::field("report_json", &SessionPlayers::reportJSON),
                                                 json::field("error", &SessionPlayers::error));
};

// A failed status word and its cause: the service's text or an error's message, shown on the
// word's one line, controls escaped, so that it can neither drive the terminal nor forge a
// "[ZLT_RUN]" line.
std::string failure(std::string_view word, std::string_view cause) {
  std::string status(word);
  status += ':';
  text::appendControlsEscaped(status, cause, text::Newlines::escape);
  return status;
}
std::string failure(std::string_view word, const std::exception& e) { return failure(word, e.what()); }

std::string zltErrorText(const json::Value& error) {
  return std::string(error.isString() ? error.asString() : error.raw());
}

// Status words: "ok" and "skip_existing" are successes, everything else a failure.
bool isFanoutFailure(std::string_view status) { return status != "ok" && status != "skip_existing"; }

// The player's file as it is, or none when it is missing or cannot be read as a regular file
// within the bound.
std::optional<std::string> readPlayerFile(const std::string& path) {
  return files::readableLocalFile(path, kPlayerFileLimit);
}

// The content is a JSON object whose integer "session_id" is not 0 and equals the session.
bool contentMatchesSession(std::string_view content, std::int64_t sessionID) {
  try {
    const std::int64_t fileSession = json::decode<FileSession>(content).sessionID;
    return fileSession != 0 && fileSession == sessionID;
  } catch (const std::exception&) {
    return false;
  }
}

// The player's file needs no fetch: larger than 500 bytes and of the run's session.
bool fileIsComplete(const std::string& path, std::int64_t sessionID) {
  const auto content = readPlayerFile(path);
  return content && content->size() > kTrivialFileSize && contentMatchesSession(*content, sessionID);
}

// The player's file in the fan-out folder.
std::string playerFilePath(const FanoutConfig& config, std::int64_t canonicalID) {
  return files::normalPath(fmt::format("{}/{}.json", config.fanoutDir, canonicalID));
}

// What fetching one player gave: the status word that ends it without a write, or (status
// empty) the record to write into its file.
struct Fetched {
  std::string status;
  std::string record;
};

Fetched fetchRecord(const client::Client& client, const FanoutConfig& config, std::int64_t canonicalID) {
  client::Query query{{"response_language", {config.responseLanguage}}};
  if (!config.clientToken.empty()) query["client_token"] = {config.clientToken};
  std::string answer;
  try {
    answer = client.get(fmt::format("{}/ask/{}/feedback/{}", kPanelPrefix, config.sessionID, canonicalID), query);
  } catch (const std::exception& e) {
    return {failure("rpc_error", e), {}};
  }

  const std::string_view record = client::unwrapData(answer);
  try {
    const json::Document doc = json::parseView(record);
    const json::Value& root = doc.root();
    if (!root.isObject() && !root.isNull()) {
      throw json::TypeError(std::string(json::kindName(root.kind())), "map[string]interface {}");
    }
    if (const json::Value* error = root.member("error"); error != nullptr && root.size() <= 2) {
      return {failure("zlt_error", zltErrorText(*error)), {}};
    }
    if (root.member("canonical_id") == nullptr) return {"zlt_error:invalid feedback payload (no canonical_id)", {}};
  } catch (const std::exception& e) {
    return {failure("parse_error", e), {}};
  }

  try {
    files::makeDirs(config.fanoutDir, 0755);
  } catch (const std::exception& e) {
    return {failure("mkdir_error", e), {}};
  }
  // The record in the answer's own buffer: no second copy of a large one.
  const std::size_t offset = static_cast<std::size_t>(record.data() - answer.data());
  const std::size_t size = record.size();
  answer.erase(0, offset).resize(size);
  return {{}, std::move(answer)};
}

// The player's fetch unless its file is complete, which only a file that may exist can be;
// every failure is a status word.
Fetched fetchPlayer(const client::Client& client, const FanoutConfig& config, std::int64_t canonicalID,
                    const std::string& path, bool mayExist) {
  try {
    if (mayExist && fileIsComplete(path, config.sessionID)) return {"skip_existing", {}};
    return fetchRecord(client, config, canonicalID);
  } catch (const std::exception& e) {
    // Only a failed allocation gets here; it still counts as this player's failure.
    return {failure("rpc_error", e), {}};
  }
}

std::string writeStatus(const std::exception* writeFailure) {
  return writeFailure != nullptr ? failure("write_error", *writeFailure) : "ok";
}

// Fetches one player's feedback into its file (replaced whole, never written through a link),
// unless that is complete, and returns the status word; every failure is a status word, nothing
// is thrown.
std::string fanoutOne(const client::Client& client, const FanoutConfig& config, std::int64_t canonicalID) {
  const std::string path = playerFilePath(config, canonicalID);
  const Fetched fetched = fetchPlayer(client, config, canonicalID, path, true);
  if (!fetched.status.empty()) return fetched.status;
  try {
    files::replaceFile(path, fetched.record, 0644);
  } catch (const std::exception& e) {
    return writeStatus(&e);
  }
  return writeStatus(nullptr);
}

// "[ZLT_RUN] fanout <cid> <status>" in one write on the context's error stream.
void writeFanoutLine(const cliutil::Context& context, std::int64_t canonicalID, std::string_view status) {
  writeRunLine(context, fmt::format("fanout {} {}", canonicalID, status));
}

// fanoutOne with the write handed to the writer: `finished` gets the status word in the
// player's turn (see FileWriter). It must not throw.
void fanoutOneBehind(const client::Client& client, const FanoutConfig& config, std::int64_t canonicalID, bool mayExist,
                     FileWriter& writer, const std::function<void(const std::string&)>& finished) {
  std::string path = playerFilePath(config, canonicalID);
  Fetched fetched = fetchPlayer(client, config, canonicalID, path, mayExist);
  try {
    if (!fetched.status.empty()) {
      writer.pass([finished, status = std::move(fetched.status)](const std::exception*) { finished(status); });
    } else {
      writer.write(std::move(path), std::move(fetched.record), 0644,
                   [finished](const std::exception* writeFailure) { finished(writeStatus(writeFailure)); });
    }
  } catch (const std::exception& e) {
    finished(failure("rpc_error", e));
  }
}

// A JSON text value stands for the JSON it holds.
std::string unquoted(std::string_view raw) {
  const json::Document doc = json::parseView(raw);
  return std::string(doc.root().isString() ? doc.root().asString() : raw);
}

// The names in the folder, or none when it cannot be listed whole.
std::optional<std::unordered_set<std::string>> namesIn(const std::string& folder) {
  try {
    if (auto names = files::folderNames(folder)) return std::unordered_set<std::string>(names->begin(), names->end());
  } catch (const std::exception&) {
    // A folder that cannot be listed whole tells nothing.
  }
  return std::nullopt;
}

// The positive integers of a JSON list, or of a JSON text holding one; none for anything else.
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

// The positive canonical ids of a result's "feedback_by_player" list, in order, repeats kept;
// none when the result does not decode so.
std::vector<std::int64_t> feedbackPlayerIDs(std::string_view result) {
  std::vector<std::int64_t> ids;
  try {
    for (const PlayerEntry& p : json::decode<FinalAskResult>(result).feedbackByPlayer) {
      if (p.canonicalID > 0) ids.push_back(p.canonicalID);
    }
  } catch (const std::exception&) {
    return {};
  }
  return ids;
}

std::vector<std::int64_t> sessionPlayerIDs(const SessionPlayers& session) {
  std::vector<std::int64_t> ids = parseCidList(session.profilesUsed.text);
  if (!ids.empty() || session.reportJSON.empty()) return ids;
  try {
    return feedbackPlayerIDs(unquoted(session.reportJSON.text));
  } catch (const std::exception&) {
    return {};
  }
}

// Writes _fanout_report.json; throws the write's error.
void writeFanoutReport(const FanoutConfig& config, const FanoutOutcome& outcome) {
  // Each player file's content is durable before its rename; the renames are once their folder
  // is, which must come before a report that counts the files. A folder that cannot be synced
  // (missing, or on a file system that refuses) leaves the names to the system's own schedule.
  try {
    files::syncFolder(files::normalPath(config.fanoutDir));
  } catch (const std::exception&) {
  }
  FanoutReport report;
  report.failCount = static_cast<std::int64_t>(outcome.failed.size());
  if (!outcome.failed.empty()) report.failedCanonicalIDs = outcome.failed;
  report.total = static_cast<std::int64_t>(outcome.all.size());
  report.ok = report.total - report.failCount;
  report.sessionID = config.sessionID;
  files::replaceFile(fanoutReportPath(config.fanoutDir), json::toText(report, 2), 0644);
}

// Fetches every id with at most maxWorkers fetches at a time, their files written behind them,
// and returns the failed ids once every file is written, in the order in which they failed. A
// repeated id is fetched once per occurrence, never while its previous file is being written.
std::vector<std::int64_t> fanoutAll(const cliutil::Context& context, const client::Client& client,
                                    const FanoutConfig& config, const std::vector<std::int64_t>& ids) {
  std::atomic<std::size_t> next{0};
  std::mutex failedLock;
  std::vector<std::int64_t> failed;
  // One hold per player file, all made before any task starts and given back once the file is
  // written, so that a repeated id is fetched only after its previous file is in place. A
  // semaphore, since a writer thread gives it back.
  struct PlayerFile {
    std::binary_semaphore hold{1};
    // Whether the file may be there, so that its fetch must look at it first: it was in the
    // folder when the run began, or an earlier turn of the player wrote it. Only the hold's
    // owner reads and sets it. Looking only at those keeps the fetching workers off the
    // folder, whose lookups wait behind the writers' renames on a busy file system.
    bool mayExist = true;
  };
  std::map<std::int64_t, PlayerFile> files;
  const auto present = namesIn(config.fanoutDir);
  for (const std::int64_t id : ids) {
    const auto [entry, added] = files.try_emplace(id);
    if (added && present) entry->second.mayExist = present->count(fmt::format("{}.json", id)) != 0;
  }
  const auto finish = [&](std::int64_t id, const std::string& status) {
    writeFanoutLine(context, id, status);
    if (isFanoutFailure(status)) {
      const std::lock_guard hold(failedLock);
      failed.push_back(id);
    }
    files.at(id).hold.release();
  };

  FileWriter writer(config.maxWorkers);
  // maxWorkers workers, each taking the next id as soon as its answer is handed to the writer:
  // the bound holds without a hand-over through this thread for every player.
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < ids.size();) {
      const std::int64_t id = ids[i];
      PlayerFile& file = files.at(id);
      file.hold.acquire();
      const bool mayExist = std::exchange(file.mayExist, true);
      fanoutOneBehind(client, config, id, mayExist, writer,
                      [&finish, id](const std::string& status) { finish(id, status); });
    }
  };
  TaskGroup group;  // declared last: its destructor waits for the workers before the above go
  const std::size_t workers = std::min(ids.size(), static_cast<std::size_t>(config.maxWorkers));
  for (std::size_t w = 0; w < workers; ++w) group.start(work);
  group.wait();
  writer.drain();
  return failed;
}

}  // namespace

int fanoutWorkers(std::int64_t requested) {
  return requested > 0 ? static_cast<int>(std::min<std::int64_t>(requested, std::counting_semaphore<>::max()))
                       : kDefaultFanoutWorkers;
}

void makeFanoutDir(const std::string& dir) {
  try {
    files::makeDirs(dir, 0755);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot create fanout dir " + dir);
  }
  files::sweepAbandonedTemps(dir);
}

void TaskGroup::joinEnded() {
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->ended.load(std::memory_order_acquire)) {
      it->thread.join();
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
}

void TaskGroup::start(std::function<void()> task) {
  joinEnded();
  Task& entry = tasks_.emplace_back();
  try {
    // The new thread touches only `ended`; the list node stays put until it is joined.
    entry.thread = std::thread([&ended = entry.ended, task = std::move(task)] {
      task();
      ended.store(true, std::memory_order_release);
    });
  } catch (...) {
    tasks_.pop_back();
    throw;
  }
}

void TaskGroup::wait() {
  for (Task& t : tasks_) t.thread.join();
  tasks_.clear();
}

// What the fetch tasks of one streaming run share: maxWorkers fetch slots, and the writer that
// their records are handed to, so that a slot is free again as soon as its answer has arrived.
struct Slots {
  explicit Slots(int workers) : fetching(workers), writer(workers) {}
  std::counting_semaphore<> fetching;
  FileWriter writer;
};

std::shared_ptr<Slots> fanoutSlots(const FanoutConfig& config) { return std::make_shared<Slots>(config.maxWorkers); }

void streamingFanout(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config,
                     const std::vector<std::int64_t>& ids, TaskGroup& group, const std::shared_ptr<Slots>& slots) {
  for (const std::int64_t id : ids) {
    slots->fetching.acquire();
    try {
      group.start([&context, &client, &config, id, slots] {
        // The slot goes back once the answer is in, however the fetch ends.
        struct Slot {
          std::counting_semaphore<>& slots;
          bool held = true;
          void release() {
            if (std::exchange(held, false)) slots.release();
          }
          ~Slot() { release(); }
        } slot{slots->fetching};
        // The task ends once its line is out, so that the run's group covers the write.
        // Shared with the writer's callback, so that it outlives the callback's set_value.
        const auto finished = std::make_shared<std::promise<void>>();
        std::future<void> lineWritten = finished->get_future();
        fanoutOneBehind(client, config, id, true, slots->writer, [&context, id, finished](const std::string& status) {
          writeFanoutLine(context, id, status);
          finished->set_value();
        });
        slot.release();
        lineWritten.wait();
      });
    } catch (...) {
      slots->fetching.release();
      throw;
    }
  }
}

FanoutOutcome fanoutRemaining(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config,
                              std::string_view result) {
  FanoutOutcome outcome{feedbackPlayerIDs(result), {}};
  if (outcome.all.empty()) return outcome;

  std::vector<std::int64_t> pending;
  for (const std::int64_t id : outcome.all) {
    if (!fileIsComplete(playerFilePath(config, id), config.sessionID)) pending.push_back(id);
  }
  if (pending.empty()) return outcome;

  writeRunLine(context, fmt::format("post-done fanout pending={}", pending.size()));
  for (const std::int64_t id : pending) {
    const std::string status = fanoutOne(client, config, id);
    writeFanoutLine(context, id, status);
    if (isFanoutFailure(status)) outcome.failed.push_back(id);
  }
  return outcome;
}

std::string fanoutReportPath(const std::string& fanoutDir) {
  // Beside the folder: its normal path without a trailing separator names it, not its inside.
  const std::string folder = files::withoutTrailingSeparators(files::normalPath(fanoutDir));
  return files::normalPath(files::folderOf(folder) + "/_fanout_report.json");
}

void writeFanoutReportOrWarn(const cliutil::Context& context, const FanoutConfig& config,
                             const FanoutOutcome& outcome) {
  try {
    writeFanoutReport(config, outcome);
  } catch (const std::exception& e) {
    writeRunLine(context, fmt::format("warning: cannot write _fanout_report.json: {}", e.what()));
  }
}

void writeCoverageLine(const cliutil::Context& context, const FanoutOutcome& outcome) {
  if (outcome.all.empty()) {
    writeRunLine(context, "coverage n/a (no feedback_by_player)");
    return;
  }
  const auto total = outcome.all.size();
  const auto ok = total - outcome.failed.size();
  writeRunLine(context, fmt::format("coverage {}/{} = {:.1f}%", ok, total, static_cast<double>(ok) / total * 100));
}

void failIfAnyFailed(const FanoutOutcome& outcome) {
  if (outcome.failed.empty()) return;
  throw ExitError(kExitFanoutFailed,
                  fmt::format("{}/{} fan-out calls failed", outcome.failed.size(), outcome.all.size()));
}

FanoutOutcome sessionFanout(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config) {
  std::string answer;
  try {
    answer = client.get(fmt::format("{}/sessions/{}", kPanelPrefix, config.sessionID),
                        {{"response_language", {config.responseLanguage}}});
  } catch (const std::exception&) {
    errors::rethrowWrapped("fetch session detail");
  }
  SessionPlayers session;
  try {
    session = json::decode<SessionPlayers>(client::unwrapData(answer));
  } catch (const std::exception&) {
    errors::rethrowWrapped("parse session detail");
  }
  if (!session.error.empty())
    throw errors::Error("session detail error: " + text::escapeControls(session.error, text::Newlines::escape));

  FanoutOutcome outcome{sessionPlayerIDs(session), {}};
  if (outcome.all.empty()) {
    throw errors::Error(
        fmt::format("session {} has no canonical_ids (profiles_used and report_json.feedback_by_player both empty)",
                    config.sessionID));
  }
  makeFanoutDir(config.fanoutDir);
  outcome.failed = fanoutAll(context, client, config, outcome.all);
  writeFanoutReportOrWarn(context, config, outcome);
  return outcome;
}

}  // namespace tovi::commands::zlt::task
