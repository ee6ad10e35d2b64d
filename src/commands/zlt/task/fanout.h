// Per-player feedback fan-out: one fetch per player into "<cid>.json", the streaming and
// post-done passes of an ask run, the bounded pool over an existing session's players, and the
// _fanout_report.json written after a run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "client/client.h"
#include "cliutil/context.h"
#include "commands/zlt/task/fanout_writer.h"

namespace tovi::zlt::task {

// The settings of one fan-out run; read-only while any fetch task runs.
struct FanoutConfig {
  std::int64_t sessionID = 0;    // first number of every feedback path; the session a file must belong to
  std::string fanoutDir;         // as the user gave it
  int maxWorkers = 8;            // always at least 1
  std::string clientToken;       // sent when not empty
  std::string responseLanguage;  // sent with every request of the run
};

inline constexpr int kDefaultFanoutWorkers = 8;

// The user's worker count, or the default when that is 0 or less.
int fanoutWorkers(std::int64_t requested);

// Status words: "ok" and "skip_existing" are successes, everything else a failure.
bool isFanoutFailure(std::string_view status);

// The file belongs to the session: a JSON object whose integer "session_id" is not 0 and equals it.
bool fileMatchesSession(const std::string& path, std::int64_t sessionID);

// The player's file needs no fetch: larger than 500 bytes and of the run's session.
bool fileIsComplete(const std::string& path, std::int64_t sessionID);

// Creates the fan-out folder with its parents (mode 0755), failing with "cannot create fanout
// dir <dir>: ...", and removes the temporary player files that killed runs left in it; those of
// runs still writing into it stay.
void makeFanoutDir(const std::string& dir);

// The player's file in the fan-out folder.
std::string playerFilePath(const FanoutConfig& config, std::int64_t canonicalID);

// Fetches one player's feedback into its file (replaced whole, never written through a link),
// unless that is complete, and returns the status word; every failure is a status word, nothing is thrown.
std::string fanoutOne(const client::Client& client, const FanoutConfig& config, std::int64_t canonicalID);

// "[ZLT_RUN] fanout <cid> <status>" in one write on the context's error stream.
void writeFanoutLine(const cliutil::Context& context, std::int64_t canonicalID, std::string_view status);

// Tasks on threads of their own, each counted until it ends. Finished threads are joined as
// new ones start, so a long run keeps only the running ones.
class TaskGroup {
 public:
  TaskGroup() = default;
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;
  ~TaskGroup() { wait(); }

  // Starts the task; only the owning thread calls start and wait.
  void start(std::function<void()> task);
  // Returns when every started task has ended.
  void wait();

 private:
  struct Task {
    std::thread thread;
    std::atomic<bool> ended{false};
  };
  void joinEnded();

  std::list<Task> tasks_;
};

// What the fetch tasks of one streaming run share: maxWorkers fetch slots, and the writer that
// their records are handed to, so that a slot is free again as soon as its answer has arrived.
struct Slots {
  explicit Slots(int workers) : fetching(workers), writer(workers) {}
  std::counting_semaphore<> fetching;
  FileWriter writer;
};

// The slots of a whole streaming run: config.maxWorkers of them.
std::shared_ptr<Slots> fanoutSlots(const FanoutConfig& config);

// Starts one fetch task per id in the group, each holding one of the run's slots while it
// fetches, and returns once the last has started; a task ends once its file is written and its
// line printed. The slots are shared by every progress answer of the
// run, so slow fetches can never pile up beyond maxWorkers however many players the answers
// name. Status words are not collected: a player that failed here is fetched again by the
// post-done pass.
void streamingFanout(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config,
                     const std::vector<std::int64_t>& ids, TaskGroup& group, const std::shared_ptr<Slots>& slots);

struct FanoutOutcome {
  std::vector<std::int64_t> all;     // every player of the run, repeats kept
  std::vector<std::int64_t> failed;  // those whose fetch failed
};

// The positive canonical ids of a result's "feedback_by_player" list, in order, repeats kept;
// none when the result does not decode so.
std::vector<std::int64_t> feedbackPlayerIDs(std::string_view result);

// After the task is done: the positive canonical ids of the result's "feedback_by_player",
// and one fetch after another on this thread for those whose file is not complete.
FanoutOutcome fanoutRemaining(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config,
                              std::string_view result);

// Where the report goes: beside the fan-out folder.
std::string fanoutReportPath(const std::string& fanoutDir);

// Writes _fanout_report.json; throws the write's error.
void writeFanoutReport(const FanoutConfig& config, const FanoutOutcome& outcome);

// writeFanoutReport, a failure only warned about on standard error.
void writeFanoutReportOrWarn(const cliutil::Context& context, const FanoutConfig& config, const FanoutOutcome& outcome);

// Exit 2 "<failed>/<total> fan-out calls failed" when any failed.
void failIfAnyFailed(const FanoutOutcome& outcome);

// "[ZLT_RUN] coverage <ok>/<total> = <pct>%", or "coverage n/a ..." without players.
void writeCoverageLine(const cliutil::Context& context, const FanoutOutcome& outcome);

// The positive integers of a JSON list, or of a JSON text holding one; none for anything else.
std::vector<std::int64_t> parseCidList(std::string_view raw);

// Fetches every id with at most maxWorkers fetches at a time, their files written behind them,
// and returns the failed ids once every file is written, in the order in which they failed. A
// repeated id is fetched once per occurrence, never while its previous file is being written.
std::vector<std::int64_t> fanoutAll(const cliutil::Context& context, const client::Client& client,
                                    const FanoutConfig& config, const std::vector<std::int64_t>& ids);

// The session's players (its profiles_used, else its report's feedback_by_player), fetched into
// the fan-out folder, and the report written. Fails before any fetch when the session detail
// cannot be had or names no player, or the folder cannot be made.
FanoutOutcome sessionFanout(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config);

}  // namespace tovi::zlt::task
