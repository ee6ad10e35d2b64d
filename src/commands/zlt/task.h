// The panel's task protocol: submitting or resuming an asynchronous task, waiting for it with
// progress lines, delivering its result, and the exit statuses of its failures.
//   task.cpp            submit, resume, one-shot and waited result fetches, the result commands
//   task_wait.cpp       the long-poll loop and its progress printer
//   task_interrupt.cpp  the re-attach notice on Ctrl-C and SIGTERM during a wait
//   task_errors.cpp     failures mapped to exit statuses
//   task_io.cpp         request files, "[ZLT_RUN] ..." lines, the --out result and _task.json
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "client/body.h"
#include "cliutil/context.h"
#include "cliutil/param.h"
#include "errors/errors.h"
#include "errors/exit_status.h"
#include "json/json.h"

namespace tovi::zlt {

// ---- Exit statuses --------------------------------------------------------------------------

using errors::ExitError;
using errors::kExitDeadline;
using errors::kExitFanoutFailed;
using errors::kExitTaskError;
using errors::kExitTaskLost;

// The word occurs in the text, ASCII letters compared without regard to case.
bool containsIgnoreCase(std::string_view text, std::string_view word);
// The text holds one of the words that say the service no longer knows the task.
bool mentionsTaskLost(std::string_view text);
// Exit 4 "task lost: <text>" when the text mentions a lost task, else exit 3 "task error: <text>".
ExitError taskFailure(std::string_view text);
// What a user needs to know when a wait ends while the task runs on: that it is billed and
// not to be submitted again, and the command that re-attaches to it (when there is one).
std::string reattachText(std::string_view resumeHint);
// Exit 5: the wait that started at `start` gave up while the task still runs on the service.
// The advice to raise --timeout is given only by commands that have the flag.
ExitError deadlineExceeded(std::string_view taskPath, std::string_view resumeHint,
                           std::chrono::steady_clock::time_point start, bool hasTimeoutFlag);
// A one-shot result fetch's failure: a 404 or lost-task message gives exit 4, an in-band
// failure exit 3; anything else comes back unchanged.
std::exception_ptr classifyTaskFetchError(std::exception_ptr error);

// ---- Input and output -----------------------------------------------------------------------

// Writes "[ZLT_RUN] <text>\n" on standard error in a single write, so that lines of
// concurrent tasks never mix.
void writeRunLine(std::string_view text);

// The top-level object of a JSON request file as a body. Failures:
// "cannot read --request-file <path>: ..." and "invalid JSON in --request-file <path>: ...".
client::Body readRequestFile(const std::string& path);

// Writes _task.json into the folder of the out path (nothing when that is empty): the request
// file, the time of writing and the task id, replacing an earlier file whole. The folder is not
// created; failures are ignored, because the task id is also in the submitted line.
void writeTaskJSON(const std::string& out, std::int64_t taskID, const std::string& requestFile);

// Creates the out path's folder and its parents (mode 0755); "cannot create output dir: ...".
void makeResultDir(const std::string& out);

// Writes the answer bytes as they are into the out path, creating its folder (mode 0755) and
// replacing an earlier file (mode 0644) whole through a rename, so that an interrupted write
// leaves the old file and a link planted at the name is replaced, not written through.
// Failures: "cannot create output dir: ..." and "cannot write output: ...".
void saveResultFile(const std::string& answer, const std::string& out);

// Without an out path the answer is printed in the command's output format; with one it is
// saved there and "[ZLT_RUN] wrote <out>" follows.
void writeResultOut(const cliutil::Context& context, const std::string& answer, const std::string& out);

// ---- Waiting --------------------------------------------------------------------------------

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

// timeoutSeconds (not negative) from now, or the latest time the clock holds when that lies
// beyond it: a huge --timeout waits as long as it can instead of overflowing into the past.
std::chrono::steady_clock::time_point deadlineAfter(std::int64_t timeoutSeconds);

// The client time-out of a request that the service holds up to holdSeconds (positive): the
// hold plus kHoldMargin, at most the longest wait the clock holds.
std::chrono::milliseconds heldRequestTimeout(std::int64_t holdSeconds);

// Long-polls kPanelPrefix + taskPath (already escaped) until the task is done and returns
// the answer with a lone "data" envelope taken off. The service holds each request up to
// holdSeconds (below 1: 15). Transport failures are retried after 2 s; every failure the
// service reports ends the wait with exit 3 or 4, the deadline with exit 5 and the hint.
std::string pollTaskWithProgress(const cliutil::Context& context, const cli::Command& cmd,
                                 const ProgressCallback& onProgress, const std::string& taskPath,
                                 std::int64_t holdSeconds, Deadline deadline, const std::string& resumeHint);

// A callback that prints "[ZLT_RUN] <status> <done>/<total> <message>" whenever the line
// differs from the last one it printed.
ProgressCallback newProgressPrinter();

// The loop with the progress printer: the hold is the interval's whole seconds, the deadline
// timeoutSeconds from now when positive (else the loop's default).
std::string pollResultPayload(const cliutil::Context& context, const cli::Command& cmd, const std::string& taskPath,
                              std::chrono::nanoseconds pollInterval, std::int64_t timeoutSeconds,
                              const std::string& resumeHint);

// pollResultPayload, then the answer printed in the command's output format.
void pollTaskBounded(const cliutil::Context& context, const cli::Command& cmd, const std::string& taskPath,
                     std::chrono::nanoseconds pollInterval, std::int64_t timeoutSeconds, const std::string& resumeHint);

// Ctrl-C and SIGTERM during a wait: the task runs on (and is billed) on the service, so the
// user is told how to re-attach before the process ends. While one lives, SIGINT or SIGTERM
// prints "Error: interrupted by <signal> (last poll at <task path>) — " and the re-attach text
// on standard error, then ends the process by that signal (exit status 130 or 143 in the
// shell). The handler only writes the signal's number to a pipe; a watcher thread of this
// object does the printing. A signal that the process ignored when the wait began stays
// ignored. At most one lives at a time.
class InterruptNotice {
 public:
  InterruptNotice(std::string taskPath, std::string resumeHint);
  ~InterruptNotice();
  InterruptNotice(const InterruptNotice&) = delete;
  InterruptNotice& operator=(const InterruptNotice&) = delete;

 private:
  void watch();

  std::string taskPath_;
  std::string resumeHint_;
  int pipe_[2] = {-1, -1};
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  std::thread watcher_;
};

// ---- Submitting and resuming ----------------------------------------------------------------

// A submit answer, after a lone "data" envelope was taken off.
struct SubmitAnswer {
  std::int64_t taskID = 0;
  std::int64_t sessionID = 0;  // the id when task_id is missing or not positive
  std::string status;
  std::int64_t estimatedSeconds = 0;
  std::string error;  // why the service refused the task

  static constexpr std::string_view typeName = "zlt.submitAnswer";
  static constexpr auto fields = std::make_tuple(
      json::field("task_id", &SubmitAnswer::taskID), json::field("session_id", &SubmitAnswer::sessionID),
      json::field("status", &SubmitAnswer::status), json::field("estimated_seconds", &SubmitAnswer::estimatedSeconds),
      json::field("error", &SubmitAnswer::error));
};

// The decoded submit answer; "failed to parse submit response: ..." when it does not decode.
SubmitAnswer decodeSubmitAnswer(std::string_view answer);

struct SubmittedTask {
  std::int64_t id = 0;
  std::int64_t estimatedSeconds = 0;
};

// The task id of a submit answer (task_id, else session_id). Without one it fails with
// "zlt<submitPath> rejected: <error>", or without error text with "submit to zlt<submitPath>
// returned no task_id (body: <the answer, cut at 300 bytes>)".
SubmittedTask parseSubmitTaskID(std::string_view answer, std::string_view submitPath);

// Declares --wait, --poll-interval, --out, --resume, --task-id and --timeout.
void addAsyncTaskFlags(cli::Command& cmd, int defaultTimeoutSeconds);
// --resume, false when the command has no such flag; callers skip their required-flag checks then.
bool mustResume(const cli::Command& cmd);

// Submits the body to kPanelPrefix + submitPath, or with --resume attaches to --task-id; waits
// on pollPrefix + "/<id>" when --wait is set and delivers the answer with writeResultOut.
void runAsyncZLTTask(const cliutil::Context& context, const cli::Command& cmd, std::string_view submitPath,
                     std::string_view pollPrefix, const client::Body& body);

// The run handler of a task whose body is its parameter table (audit, mirror discovery):
// unless resuming, the text flag `required` must be non-empty ("--<required> is required");
// the rows the user set, with the response language, are submitted to `path` and polled under
// `path` (runAsyncZLTTask).
void runParamTask(const cliutil::Context& context, const cli::Command& cmd, std::span<const cliutil::Param> params,
                  std::string_view required, std::string_view path);

// "<command path> --resume --task-id <id> --wait", plus " --out <path>" when there is one.
std::string resumeHint(const cli::Command& cmd, std::int64_t taskID, const std::string& out);

// ---- Fetching results -----------------------------------------------------------------------

// One fetch of a task's answer, without waiting on the client side: GET kPanelPrefix + taskPath
// (escaped already), held by the service up to --timeout seconds when that is positive; failures
// go through classifyTaskFetchError; the answer is printed in the output format.
void fetchTaskResult(const cliutil::Context& context, const cli::Command& cmd, const std::string& taskPath);

// The --timeout that a result command's deadline message suggests: twice the timeout (the
// default wait when that is not positive), never less than the default wait.
std::int64_t suggestedTimeout(std::int64_t timeoutSeconds);

// "<command path> <task id> --wait --timeout <suggestedTimeout(--timeout)>": how a result
// command that gave up waiting re-attaches.
std::string resultResumeHint(const cli::Command& cmd, const std::string& taskArg);

// A "result <task_id>" command for the tasks under taskPrefix ("/audit"): one fetch, or with
// --wait a bounded wait whose deadline message suggests a longer --timeout.
std::unique_ptr<cli::Command> newTaskResultCmd(const cliutil::Context& context, std::string use, std::string shortHelp,
                                               std::string longHelp, std::string taskPrefix);

}  // namespace tovi::zlt
