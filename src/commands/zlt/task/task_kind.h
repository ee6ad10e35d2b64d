// What one kind of panel task is (TaskKind): every way in which its submit and result commands
// differ, and the options that a run of them reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "client/body.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/task_io.h"
#include "commands/zlt/task/task_wait.h"

namespace tovi::commands::zlt::task {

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

// How a submit command turns --poll-interval into the hold the service gives each poll.
enum class HoldRule {
  wholeSeconds,  // the interval's whole seconds; below 1 the wait's default of 15
  oneToThirty,   // the interval's whole seconds kept within 1 to 30
};

// How a submit answer names the task, and what an answer that names none does.
enum class SubmitAnswerRule {
  idOrRefusal,  // task_id, else session_id; without one "zlt<path> rejected: <error>", or without error
                // text "submit to zlt<path> returned no task_id (body: <the answer, cut at 300 bytes>)"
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

}  // namespace tovi::commands::zlt::task
