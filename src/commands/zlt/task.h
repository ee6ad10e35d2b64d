// The panel's task protocol: one description per kind of task (TaskKind) and one driver that
// submits or resumes a task, waits for it with progress lines and delivers its result, and the
// exit statuses of its failures.
//   task.cpp            the driver: flags, submit, resume, wait and delivery, the result commands
//   task_kinds.cpp      the kinds, whose rows hold every way in which the task commands differ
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
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "client/api_error.h"
#include "client/body.h"
#include "cliutil/context.h"
#include "commands/zlt/panel_options.h"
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
// "\n  resume with: <hint>", or nothing without a hint.
std::string resumeLine(std::string_view resumeHint);
// What a user needs to know when a wait ends while the task runs on: that it is billed and
// not to be submitted again, and the command that re-attaches to it (when there is one).
std::string reattachText(std::string_view resumeHint);
// Exit 5: the wait gave up after `waited` while the task still runs on the service. The advice
// to raise --timeout is given only by commands that have the flag.
ExitError deadlineExceeded(std::string_view taskPath, std::string_view resumeHint,
                           std::chrono::steady_clock::duration waited, bool hasTimeoutFlag);
// The service refused a poll (an HTTP status or an in-band error), which says nothing about the
// task itself: a 404 or lost-task message gives exit 4; anything else exit 3 "task error: <text>"
// with the resume line, since the task may still run, billed, and is to be re-attached, not
// submitted again.
ExitError pollRefused(const client::APIError& refusal, std::string_view resumeHint);
// A one-shot result fetch's failure: a 404 or lost-task message gives exit 4, an in-band
// failure exit 3; anything else comes back unchanged.
std::exception_ptr classifyTaskFetchError(std::exception_ptr error);

// ---- Input and output -----------------------------------------------------------------------

// Writes "[ZLT_RUN] <text>\n" on the context's error stream in a single write, so that lines of
// concurrent tasks never mix.
void writeRunLine(const cliutil::Context& context, std::string_view text);

// The top-level object of a JSON request file as a body. Failures:
// "cannot read --request-file <path>: ..." and "invalid JSON in --request-file <path>: ...".
client::Body readRequestFile(const std::string& path);

// Writes _task.json into the folder of the out path (nothing when that is empty): the request
// file, the submit time and the task id, replacing an earlier file whole. The folder is not
// created; failures are ignored, because the task id is also in the submitted line.
void writeTaskJSON(const std::string& out, std::int64_t taskID, const std::string& requestFile,
                   std::chrono::system_clock::time_point submittedAt);

// Creates the out path's folder and its parents (mode 0755); "cannot create output dir: ...".
void makeResultDir(const std::string& out);

// Writes the answer bytes as they are into the out path, creating its folder (mode 0755) and
// replacing an earlier file (mode 0644) whole through a rename, so that an interrupted write
// leaves the old file and a link planted at the name is replaced, not written through.
// Failures: "cannot create output dir: ..." and "cannot write output: ...".
void saveResultFile(const std::string& answer, const std::string& out);

// How the run line after a saved result reads.
enum class WroteLine {
  path,         // "[ZLT_RUN] wrote <out>"
  pathAndSize,  // "[ZLT_RUN] wrote <out> size=<KiB, one decimal>KB"
};

// Without an out path the answer is printed in the command's output format; with one it is
// saved there and the wrote line follows.
void writeResultOut(const cliutil::Context& context, const std::string& answer, const std::string& out,
                    WroteLine line = WroteLine::path);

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

// Long-polls the task until it is done and returns the answer with a lone "data" envelope
// taken off; the deadline and the pauses are the context's clock's. Transport failures are
// retried after 2 s; a refused poll ends the wait with exit 3
// (with the resume line) or 4, a failed task with exit 3 or 4, the deadline with exit 5.
std::string pollTaskWithProgress(const cliutil::Context& context, const ProgressCallback& onProgress,
                                 const TaskWait& wait);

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

// The wait, the delivery of its answer and the companion's work after it, all with the
// re-attach notice on Ctrl-C and SIGTERM: until the last of them has ended, re-attaching is how
// an interrupted run is finished.
void awaitTask(const cliutil::Context& context, const TaskWait& wait, const ProgressCallback& onProgress,
               WaitCompanion* companion, const Delivery& deliver);

// The wait of a result command: the hold is the interval's whole seconds, the deadline
// timeoutSeconds from now when positive (else the loop's default).
TaskWait resultWait(const cliutil::Context& context, std::string taskPath, std::chrono::nanoseconds pollInterval,
                    std::int64_t timeoutSeconds, std::string resumeHint, std::string responseLanguage);

// The wait with the progress printer, then the answer printed in the command's output format.
void pollTaskBounded(const cliutil::Context& context, const TaskWait& wait);

// Ctrl-C and SIGTERM during a wait: the task runs on (and is billed) on the service, so the
// user is told how to re-attach before the process ends. While one lives, SIGINT or SIGTERM
// prints "Error: interrupted by <signal> (last poll at <task path>) — " and the re-attach text
// on the context's error stream, then ends the process by that signal (exit status 130 or 143 in the
// shell). The handler only writes the signal's number to a pipe; a watcher thread of this
// object does the printing. A signal that the process ignored when the wait began stays
// ignored. At most one lives at a time.
class InterruptNotice {
 public:
  InterruptNotice(const cliutil::Context& context, std::string taskPath, std::string resumeHint);
  ~InterruptNotice();
  InterruptNotice(const InterruptNotice&) = delete;
  InterruptNotice& operator=(const InterruptNotice&) = delete;

 private:
  void watch();

  const cliutil::Context& context_;
  std::string taskPath_;
  std::string resumeHint_;
  int pipe_[2] = {-1, -1};
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  std::thread watcher_;
};

// ---- Submit answers -------------------------------------------------------------------------

// A submit answer, after a lone "data" envelope was taken off.
struct SubmitAnswer {
  std::int64_t taskID = 0;
  std::int64_t sessionID = 0;  // the id when task_id is missing or not positive
  std::string status;
  std::int64_t estimatedSeconds = 0;
  std::string error;  // why the service refused the task

  static constexpr char typeName[] = "zlt.submitAnswer";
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

// ---- Options --------------------------------------------------------------------------------

// What ask's fan-out reads.
struct FanoutOptions {
  std::string dir;           // --fanout-dir; empty: no fan-out
  std::int64_t workers = 0;  // --fanout-workers
  std::string clientToken;   // --client-token, a body row too
  bool noStream = false;     // --no-stream-fanout
};

// A submit command's task flags.
struct TaskOptions {
  bool wait = false;
  bool resume = false;
  std::int64_t taskID = 0;
  std::string out;
  std::chrono::nanoseconds pollInterval{};
  std::int64_t timeout = 0;  // kinds with --timeout
  std::string requestFile;   // kinds with --request-file
  FanoutOptions fanout;      // ask submit
};

// One run of a submit command: what the driver and its kind's functions read.
struct TaskRun {
  const cliutil::Context& context;
  const PanelOptions& panel;
  const TaskOptions& options;
  const cli::Command& rows;  // where the body builder applies its parameter rows
  std::string commandPath;   // "tovi-cli zlt audit run": re-attach lines repeat it
};

// A result command's flags.
struct ResultOptions {
  std::int64_t timeout = 0;
  bool wait = false;
  std::chrono::nanoseconds pollInterval{};
};

// ---- Task kinds -----------------------------------------------------------------------------

// How a submit command turns --poll-interval into the hold the service gives each poll.
enum class HoldRule {
  wholeSeconds,  // the interval's whole seconds; below 1 the wait's default of 15
  oneToThirty,   // the interval's whole seconds kept within 1 to 30
};

// How a submit answer names the task, and what an answer that names none does.
enum class SubmitAnswerRule {
  idOrRefusal,  // parseSubmitTaskID with the kind's path
  askRefusal,   // an error without a positive task_id is "zlt_ask rejected: <error>"; then task_id,
                // else session_id; without one "submit returned no task_id: {<the five fields>}"
  idOrAnswer,   // task_id alone; an answer without one, or that does not decode, is delivered as it came
};

// Where a submit command that does not wait puts the submit answer.
enum class SubmitDelivery {
  asResult,    // writeResultOut, as it would a result
  printed,     // printed; --out receives only _task.json
  silentFile,  // into --out without a run line, a failed write being the system's error; else printed
};

// An integer flag's default and help.
struct IntFlag {
  std::int64_t value;
  std::string_view help;
};

// One kind of panel task and its two commands: the submit command (submit, or resume, then wait
// and deliver) and the "result <task_id>" command. The defaults are those of audit run and
// brief mirror; a kind's row in task_kinds.cpp sets only where its commands differ.
struct TaskKind {
  std::string_view path;  // the submit path under kPanelPrefix; the task is polled at path + "/<id>"

  bool waitByDefault = true;
  std::string_view waitHelp = "Long-poll until the task completes (--wait=false returns task_id immediately)";
  std::chrono::seconds pollInterval{15};  // --poll-interval of both commands
  std::string_view pollHelp = "Server-side long-poll timeout per request when --wait";
  HoldRule hold = HoldRule::wholeSeconds;
  std::optional<IntFlag> timeout = IntFlag{1800, "Overall deadline in seconds for the submit+poll cycle"};
  bool requestFile = false;  // declares --request-file, whose value goes into _task.json
  std::string_view resumeWithoutWait =
      "--resume requires --wait (without it resume is a silent no-op); drop --wait=false";

  // The body of a submit, with the kind's checks; none runs when resuming.
  client::Body (*body)(const TaskRun& run) = nullptr;
  SubmitAnswerRule submitAnswer = SubmitAnswerRule::idOrRefusal;
  bool submittedShowsEstimate = true;  // "submitted task_id=<id>" ends with " estimated_seconds=<s>"
  SubmitDelivery withoutWait = SubmitDelivery::asResult;

  ProgressCallback (*progress)(const cliutil::Context& context) = newProgressPrinter;
  WroteLine wrote = WroteLine::path;
  // What a re-attaching command line repeats beyond --out; none: nothing.
  std::string (*reattachFlags)(const TaskOptions& options) = nullptr;
  // Work beside the wait of task `taskID`; none, or a companion that returns none: nothing.
  std::unique_ptr<WaitCompanion> (*companion)(const TaskRun& run, std::int64_t taskID) = nullptr;

  std::string_view resultTimeoutHelp =
      "With --wait: overall client-side deadline in seconds (0=default). Without --wait: server-side hold in "
      "seconds (0=immediate)";
};

// The kinds, one per submitting command.
extern const TaskKind kAuditTask;   // zlt audit run and result
extern const TaskKind kMirrorTask;  // zlt brief mirror and mirror-result
extern const TaskKind kBriefTask;   // zlt brief submit and result
extern const TaskKind kAskTask;     // zlt ask submit and result

// Their bodies, built and checked in their group files.
client::Body auditBody(const TaskRun& run);
client::Body mirrorBody(const TaskRun& run);
client::Body briefBody(const TaskRun& run);
client::Body askBody(const TaskRun& run);
// Ask's progress lines, re-attach flags and fan-out (ask.cpp).
ProgressCallback newAskProgressPrinter(const cliutil::Context& context);
std::string askReattachFlags(const TaskOptions& options);
std::unique_ptr<WaitCompanion> startAskFanout(const TaskRun& run, std::int64_t taskID);

// ---- The driver -----------------------------------------------------------------------------

// Makes a submit command of the kind: declares its task flags (--wait, --poll-interval, --out,
// --resume, --task-id, and the kind's --timeout and --request-file) and makes runAsyncZLTTask its run
// handler; returns its options, for the command's own flags to bind into (ask's fan-out). The
// context and the panel options must outlive the command.
TaskOptions& addAsyncTask(const cliutil::Context& context, const PanelOptions& panel, cli::Command& cmd,
                          const TaskKind& kind);

// The run handler of a submit command: with --resume, waits for --task-id; otherwise submits
// the kind's body to kPanelPrefix + path and, with --wait and a task id, waits for the task.
// The result (or the submit answer) is delivered as the kind says.
void runAsyncZLTTask(const TaskKind& kind, const TaskRun& run);

// "<command path> --resume --task-id <id> --wait", plus " --out <path>" when there is one.
std::string resumeHint(std::string_view commandPath, std::int64_t taskID, const std::string& out);

// One fetch of a task's answer, without waiting on the client side: GET kPanelPrefix + taskPath
// (escaped already), held by the service up to holdSeconds when that is positive; failures go
// through classifyTaskFetchError; the answer is printed in the output format.
void fetchTaskResult(const cliutil::Context& context, const PanelOptions& panel, const std::string& taskPath,
                     std::int64_t holdSeconds);

// The --timeout that a result command's deadline message suggests: twice the timeout (the
// default wait when that is not positive), never less than the default wait.
std::int64_t suggestedTimeout(std::int64_t timeoutSeconds);

// "<command path> <task id> --wait --timeout <suggestedTimeout(timeoutSeconds)>": how a result
// command that gave up waiting re-attaches.
std::string resultResumeHint(std::string_view commandPath, const std::string& taskArg, std::int64_t timeoutSeconds);

// The "result <task_id>" command of the kind's tasks: one fetch, or with --wait a bounded wait
// whose deadline message suggests a longer --timeout.
std::unique_ptr<cli::Command> newTaskResultCmd(const cliutil::Context& context, const PanelOptions& panel,
                                               std::string use, std::string shortHelp, std::string longHelp,
                                               const TaskKind& kind);

}  // namespace tovi::zlt
