// The driver of the panel's tasks: a submit command that submits or resumes a task, waits for
// it and delivers its result, the submit answers it reads, and the "result <task_id>" commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/task_kind.h"
#include "json/json.h"

namespace tovi::zlt::task {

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

}  // namespace tovi::zlt::task
