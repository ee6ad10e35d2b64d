// Per-player feedback fan-out: one fetch per player into "<cid>.json", the streaming and
// post-done passes of an ask run, the bounded pool over an existing session's players, and the
// _fanout_report.json written after a run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "client/client.h"
#include "cliutil/context.h"

namespace tovi::commands::zlt::task {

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

// Creates the fan-out folder with its parents (mode 0755), failing with "cannot create fanout
// dir <dir>: ...", and removes the temporary player files that killed runs left in it; those of
// runs still writing into it stay.
void makeFanoutDir(const std::string& dir);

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

// What the fetch tasks of one streaming run share: its fetch slots and its file writer.
struct Slots;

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

// After the task is done: the positive canonical ids of the result's "feedback_by_player",
// and one fetch after another on this thread for those whose file is not complete.
FanoutOutcome fanoutRemaining(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config,
                              std::string_view result);

// Where the report goes: beside the fan-out folder. Declared for its test alone: a folder of "/"
// puts the report at the root, which a test cannot write to.
std::string fanoutReportPath(const std::string& fanoutDir);

// Writes _fanout_report.json at fanoutReportPath, replacing an earlier one; a failure is only
// warned about on standard error.
void writeFanoutReportOrWarn(const cliutil::Context& context, const FanoutConfig& config, const FanoutOutcome& outcome);

// Exit 2 "<failed>/<total> fan-out calls failed" when any failed.
void failIfAnyFailed(const FanoutOutcome& outcome);

// "[ZLT_RUN] coverage <ok>/<total> = <pct>%", or "coverage n/a ..." without players.
void writeCoverageLine(const cliutil::Context& context, const FanoutOutcome& outcome);

// The session's players (its profiles_used, else its report's feedback_by_player), fetched into
// the fan-out folder with at most maxWorkers fetches at a time, their files written behind them
// (a repeated player fetched once per occurrence, never while its previous file is being
// written), and the report written. Fails before any fetch when the session detail
// cannot be had or names no player, or the folder cannot be made.
FanoutOutcome sessionFanout(const cliutil::Context& context, const client::Client& client, const FanoutConfig& config);

}  // namespace tovi::commands::zlt::task
