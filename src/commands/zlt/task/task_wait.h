// The wait for a panel task: the long poll with its progress callback, the work beside it, and
// the delivery of its answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cliutil/context.h"
#include "commands/zlt/task/task_interrupt.h"

namespace tovi::commands::zlt::task {

// How long a wait without a deadline of its own lasts.
inline constexpr std::chrono::seconds kDefaultWait{1800};

// A request the service holds may take this much longer than its hold.
inline constexpr std::chrono::seconds kHoldMargin{15};

// What one pending, running or done answer reports.
struct ProgressUpdate {
  std::string status;  // the progress status, else the answer's status
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::string message;
  std::vector<std::int64_t> completed;  // the answer's completed canonical ids
  std::vector<std::int64_t> newIDs;     // those this wait has not reported before, in order
};

// Called between two requests; no request is outstanding while it runs.
using ProgressCallback = std::function<void(const ProgressUpdate&)>;

// None: kDefaultWait from the start of the wait.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// One wait for a task.
struct TaskWait {
  std::string taskPath{};              // under kPanelPrefix, escaped already
  std::string responseLanguage{"en"};  // sent with every poll
  std::int64_t holdSeconds = 0;        // how long the service holds each poll; below 1: 15
  Deadline deadline{};
  std::string resumeHint{};   // the command line that re-attaches; empty: none
  bool timeoutAdvice = true;  // the deadline message advises --timeout: the command has the flag
};

// timeoutSeconds (not negative) from now, or the latest time the clock holds when that lies
// beyond it: a huge --timeout waits as long as it can instead of overflowing into the past.
std::chrono::steady_clock::time_point deadlineAfter(std::chrono::steady_clock::time_point now,
                                                    std::int64_t timeoutSeconds);

// The client time-out of a request that the service holds up to holdSeconds (positive): the
// hold plus kHoldMargin, at most the longest wait the clock holds.
std::chrono::milliseconds heldRequestTimeout(std::int64_t holdSeconds);

// A callback that prints "[ZLT_RUN] <status> <done>/<total> <message>" whenever the line
// differs from the last one it printed.
ProgressCallback newProgressPrinter(const cliutil::Context& context);

// What a kind of task does beside its wait (ask's per-player fan-out).
class WaitCompanion {
 public:
  virtual ~WaitCompanion() = default;
  // After each progress line; it may hold the poll loop up.
  virtual void onProgress(const ProgressUpdate& update) = 0;
  // The wait has ended, however: returns once the companion's own work has ended.
  virtual void waitEnded() = 0;
  // After the result was delivered; may end the command with an exit status of its own.
  virtual void afterDelivery(const std::string& answer) = 0;
};

// What becomes of the answer once the wait is done: printed, or saved to --out.
using Delivery = std::function<void(const std::string& answer)>;

// The wait, the delivery of its answer and the companion's work after it, all with the notice
// on Ctrl-C and SIGTERM: until the last of them has ended, re-attaching is how an interrupted run
// is finished. The wait long-polls the task until it is done, one request at a time, and
// delivers the answer with a lone "data" envelope taken off; the deadline and the pauses are the
// context's clock's. Transport failures are retried after 2 s; a refused poll ends the wait with
// exit 3 (with the resume line) or 4, a failed task with exit 3 or 4, the deadline with exit 5. The notice is the one
// that the submit began (none: one of the wait's own); it says that the task runs on until the done answer, then that
// it has finished and what re-attaching fetches.
void awaitTask(const cliutil::Context& context, const TaskWait& wait, const ProgressCallback& onProgress,
               WaitCompanion* companion, const Delivery& deliver, InterruptNotice* notice = nullptr);

// The wait of a result command: the hold is the interval's whole seconds, the deadline
// timeoutSeconds from now when positive (else the loop's default).
TaskWait resultWait(const cliutil::Context& context, std::string taskPath, std::chrono::nanoseconds pollInterval,
                    std::int64_t timeoutSeconds, std::string resumeHint, std::string responseLanguage);

// The wait with the progress printer, then the answer printed in the command's output format.
void pollTaskBounded(const cliutil::Context& context, const TaskWait& wait);

}  // namespace tovi::commands::zlt::task
