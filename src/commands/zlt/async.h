// The panel's asynchronous tasks: submitting or resuming, reading the task id, delivering the
// result, and the "result <task_id>" commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "commands/zlt/request_body.h"
#include "json/json.h"

namespace tovi::zlt {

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
void runAsyncZLTTask(const cli::Command& cmd, std::string_view submitPath, std::string_view pollPrefix,
                     const client::Body& body);

// "<command path> --resume --task-id <id> --wait", plus " --out <path>" when there is one.
std::string resumeHint(const cli::Command& cmd, std::int64_t taskID, const std::string& out);

// One fetch of a task's answer, without waiting on the client side: GET kPanelPrefix + taskPath
// (escaped already), held by the service up to --timeout seconds when that is positive; failures
// go through classifyTaskFetchError; the answer is printed in the output format.
void fetchTaskResult(const cli::Command& cmd, const std::string& taskPath);

// The --timeout that a result command's deadline message suggests: twice the timeout (the
// default wait when that is not positive), never less than the default wait.
std::int64_t suggestedTimeout(std::int64_t timeoutSeconds);

// "<command path> <task id> --wait --timeout <suggestedTimeout(--timeout)>": how a result
// command that gave up waiting re-attaches.
std::string resultResumeHint(const cli::Command& cmd, const std::string& taskArg);

// A "result <task_id>" command for the tasks under taskPrefix ("/audit"): one fetch, or with
// --wait a bounded wait whose deadline message suggests a longer --timeout.
std::unique_ptr<cli::Command> newTaskResultCmd(std::string use, std::string shortHelp, std::string longHelp,
                                               std::string taskPrefix);

}  // namespace tovi::zlt
