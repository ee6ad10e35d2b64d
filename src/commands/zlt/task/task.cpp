#include "commands/zlt/task/task.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "cli/args.h"
#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "cliutil/path_arg.h"
#include "cliutil/print.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/run_line.h"
#include "commands/zlt/task/task_errors.h"
#include "commands/zlt/task/task_interrupt.h"
#include "commands/zlt/task/task_io.h"
#include "commands/zlt/task/task_wait.h"
#include "errors/errors.h"
#include "files/temp_file.h"
#include "json/bind.h"
#include "text/controls.h"

namespace tovi::commands::zlt::task {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBodyQuoteLimit = 300;
constexpr std::int64_t kMaxAskHold = 30;

// Service text inside a message stays on the message's line.
std::string shown(std::string_view serviceText) { return text::escapeControls(serviceText, text::Newlines::escape); }

std::string quotedBody(std::string_view answer) {
  if (answer.size() <= kBodyQuoteLimit) return shown(answer);
  return shown(answer.substr(0, kBodyQuoteLimit)) + "…(truncated)";
}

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
SubmitAnswer decodeSubmitAnswer(std::string_view answer) {
  try {
    return json::decode<SubmitAnswer>(answer);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to parse submit response");
  }
}

struct SubmittedTask {
  std::int64_t id = 0;
  std::int64_t estimatedSeconds = 0;
};

// The task id of a submit answer (task_id, else session_id). Without one it fails with
// "zlt<submitPath> rejected: <error>", or without error text with "submit to zlt<submitPath>
// returned no task_id (body: <the answer, cut at 300 bytes>)".
SubmittedTask parseSubmitTaskID(std::string_view answer, std::string_view submitPath) {
  const SubmitAnswer decoded = decodeSubmitAnswer(answer);
  const std::int64_t id = decoded.taskID > 0 ? decoded.taskID : decoded.sessionID;
  if (id > 0) return {id, decoded.estimatedSeconds};
  if (!decoded.error.empty()) throw errors::Error(fmt::format("zlt{} rejected: {}", submitPath, shown(decoded.error)));
  throw errors::Error(fmt::format("submit to zlt{} returned no task_id (body: {})", submitPath, quotedBody(answer)));
}

// The task a submit answer names; none when the kind delivers such an answer as it came.
std::optional<SubmittedTask> readSubmitAnswer(const TaskKind& kind, const std::string& answer) {
  switch (kind.submitAnswer) {
    case SubmitAnswerRule::idOrRefusal: return parseSubmitTaskID(answer, kind.path);
    case SubmitAnswerRule::askRefusal: {
      const SubmitAnswer a = decodeSubmitAnswer(answer);
      if (!a.error.empty() && a.taskID <= 0) throw errors::Error("zlt_ask rejected: " + shown(a.error));
      const std::int64_t id = a.taskID > 0 ? a.taskID : a.sessionID;
      if (id <= 0) {
        throw errors::Error(fmt::format("submit returned no task_id: {{{} {} {} {} {}}}", a.taskID, a.sessionID,
                                        shown(a.status), a.estimatedSeconds, shown(a.error)));
      }
      return SubmittedTask{id, a.estimatedSeconds};
    }
    case SubmitAnswerRule::idOrAnswer:
      try {
        const SubmitAnswer a = decodeSubmitAnswer(answer);
        if (a.taskID > 0) return SubmittedTask{a.taskID, a.estimatedSeconds};
      } catch (const std::exception&) {
      }
      return std::nullopt;
  }
  return std::nullopt;
}

std::int64_t holdSeconds(HoldRule rule, std::chrono::nanoseconds interval) {
  const std::int64_t whole = std::chrono::duration_cast<std::chrono::seconds>(interval).count();
  return rule == HoldRule::oneToThirty ? std::clamp<std::int64_t>(whole, 1, kMaxAskHold) : whole;
}

// "<command path> --resume --task-id <id> --wait", plus " --out <path>" when there is one.
std::string resumeHint(std::string_view commandPath, std::int64_t taskID, const std::string& out) {
  std::string hint = fmt::format("{} --resume --task-id {} --wait", commandPath, taskID);
  if (!out.empty()) hint += " --out " + out;
  return hint;
}

// The submit command line that re-attaches to the task with the same files.
std::string reattachHint(const TaskKind& kind, const TaskRun& run, std::int64_t taskID) {
  std::string hint = resumeHint(run.commandPath, taskID, run.options.out);
  if (kind.reattachFlags != nullptr) hint += kind.reattachFlags(run.options);
  return hint;
}

// The wait for the task: its path, the kind's hold, the command line that re-attaches, and the
// deadline from now when the kind has --timeout and it is set.
TaskWait taskWait(const TaskKind& kind, const TaskRun& run, std::int64_t taskID) {
  const TaskOptions& options = run.options;
  TaskWait wait{.taskPath = fmt::format("{}/{}", kind.path, taskID),
                .responseLanguage = run.panel.language(),
                .holdSeconds = holdSeconds(kind.hold, options.pollInterval),
                .resumeHint = reattachHint(kind, run, taskID),
                .timeoutAdvice = kind.timeout.has_value()};
  if (kind.timeout && options.timeout > 0) {
    wait.deadline = deadlineAfter(run.context.clock.steadyNow(), options.timeout);
  }
  return wait;
}

// Waits for the task and delivers its result; the companion, when the kind starts one, works
// beside the wait and after the delivery. The submit's notice, when there is one, carries on.
void waitAndDeliver(const TaskKind& kind, const TaskRun& run, std::int64_t taskID, InterruptNotice* notice) {
  const std::unique_ptr<WaitCompanion> companion = kind.companion ? kind.companion(run, taskID) : nullptr;
  awaitTask(
      run.context, taskWait(kind, run, taskID), kind.progress(run.context), companion.get(),
      [&](const std::string& answer) { writeResultOut(run.context, answer, run.options.out, kind.wrote); }, notice);
}

// The program's name: the first word of a command path.
std::string_view programName(std::string_view commandPath) { return commandPath.substr(0, commandPath.find(' ')); }

// A submit answer that is not waited for: without --wait, or with it when the answer names no
// task, when it is printed.
void deliverSubmitAnswer(const TaskKind& kind, const TaskRun& run, const std::string& answer) {
  const cliutil::Context& context = run.context;
  const std::string& out = run.options.out;
  switch (run.options.wait ? SubmitDelivery::printed : kind.withoutWait) {
    case SubmitDelivery::asResult: writeResultOut(context, answer, out); return;
    case SubmitDelivery::silentFile:
      if (!out.empty()) {
        makeResultDir(out);
        files::replaceFile(out, answer, 0644);
        return;
      }
      [[fallthrough]];
    case SubmitDelivery::printed: cliutil::printResult(answer, context); return;
  }
}

// The submit command's task flags, bound into the options.
void addAsyncTaskFlags(cli::Command& cmd, const TaskKind& kind, TaskOptions& options) {
  cmd.flags()
      .addBool("wait", '\0', kind.waitByDefault, std::string(kind.waitHelp))
      .bind(&options.wait)
      .addDuration("poll-interval", '\0', kind.pollInterval, std::string(kind.pollHelp))
      .bind(&options.pollInterval)
      .addText("out", '\0', "", "Path to write final result JSON (default: stdout)")
      .bind(&options.out)
      .addBool("resume", '\0', false, "Resume mode — skip submit, attach to existing --task-id")
      .bind(&options.resume)
      .addInt("task-id", '\0', 0, "Task ID for resume mode")
      .bind(&options.taskID)
      .markTakesFile("out");
  if (kind.timeout) {
    cmd.flags().addInt("timeout", '\0', kind.timeout->value, std::string(kind.timeout->help)).bind(&options.timeout);
  }
  if (kind.requestFile) {
    cmd.flags()
        .addText("request-file", '\0', "", "JSON file with submit args (keys map 1:1 to API body)")
        .bind(&options.requestFile)
        .markTakesFile("request-file");
  }
}

// The run handler of a submit command: with --resume, waits for --task-id; otherwise submits
// the kind's body to kPanelPrefix + path and, with --wait and a task id, waits for the task.
// The result (or the submit answer) is delivered as the kind says.
void runAsyncZLTTask(const TaskKind& kind, const TaskRun& run) {
  const TaskOptions& options = run.options;
  if (options.resume) {
    if (options.taskID <= 0) throw errors::Error("--task-id is required with --resume");
    if (!options.wait) throw errors::Error(std::string(kind.resumeWithoutWait));
    writeRunLine(run.context, fmt::format("resuming task_id={}", options.taskID));
    waitAndDeliver(kind, run, options.taskID, nullptr);
    return;
  }

  const client::Body body = kind.body(run);
  const client::Client c = cliutil::getClientWithTimeout(run.context, cliutil::kDefaultTimeout);
  // From the moment the submit is sent until the submitted line names the task, a task may exist
  // that only the service knows of.
  std::optional<InterruptNotice> notice;
  notice.emplace(run.context, submittingNotice(kind.path, programName(run.commandPath)));
  const std::string answer(client::unwrapData(c.post(std::string(kPanelPrefix) + std::string(kind.path), body)));
  const std::optional<SubmittedTask> task = readSubmitAnswer(kind, answer);
  if (!task) {
    notice.reset();
    deliverSubmitAnswer(kind, run, answer);
    return;
  }
  std::string line = fmt::format("submitted task_id={}", task->id);
  if (kind.submittedShowsEstimate) line += fmt::format(" estimated_seconds={}", task->estimatedSeconds);
  writeRunLine(run.context, line);
  writeTaskJSON(options.out, task->id, kind.requestFile ? options.requestFile : "", run.context.clock.systemNow());
  if (options.wait) {
    waitAndDeliver(kind, run, task->id, &*notice);
    return;
  }
  notice.reset();
  deliverSubmitAnswer(kind, run, answer);
}

// One fetch of a task's answer, without waiting on the client side: GET kPanelPrefix + taskPath
// (escaped already), held by the service up to holdSeconds when that is positive; failures go
// through classifyTaskFetchError; the answer is printed in the output format.
void fetchTaskResult(const cliutil::Context& context, const PanelOptions& panel, const std::string& taskPath,
                     std::int64_t holdSeconds) {
  // The service holds the request up to `holdSeconds`; the client must outwait it.
  const client::Client c = cliutil::getClientWithTimeout(
      context, holdSeconds > 0 ? heldRequestTimeout(holdSeconds) : cliutil::kDefaultTimeout);
  client::Query query{{"response_language", {panel.language()}}};
  if (holdSeconds > 0) query["timeout_seconds"] = {std::to_string(holdSeconds)};
  std::string answer;
  try {
    answer = c.get(std::string(kPanelPrefix) + taskPath, query);
  } catch (...) {
    std::rethrow_exception(classifyTaskFetchError(std::current_exception()));
  }
  cliutil::printAnswer(answer, context);
}

// The --timeout that a result command's deadline message suggests: twice the timeout (the
// default wait when that is not positive), never less than the default wait.
std::int64_t suggestedTimeout(std::int64_t timeoutSeconds) {
  const std::int64_t wait = kDefaultWait.count();
  const std::int64_t base = timeoutSeconds > 0 ? timeoutSeconds : wait;
  // Twice a timeout beyond half the range stays at the range's end.
  if (base > std::numeric_limits<std::int64_t>::max() / 2) return std::numeric_limits<std::int64_t>::max();
  return std::max(2 * base, wait);
}

// "<command path> <task id> --wait --timeout <suggestedTimeout(timeoutSeconds)>": how a result
// command that gave up waiting re-attaches.
std::string resultResumeHint(std::string_view commandPath, const std::string& taskArg, std::int64_t timeoutSeconds) {
  return fmt::format("{} {} --wait --timeout {}", commandPath, taskArg, suggestedTimeout(timeoutSeconds));
}

}  // namespace

TaskOptions& addAsyncTask(const cliutil::Context& context, const PanelOptions& panel, cli::Command& cmd,
                          const TaskKind& kind) {
  auto options = std::make_shared<TaskOptions>();
  addAsyncTaskFlags(cmd, kind, *options);
  cmd.run = [&context, &panel, &kind, options](cli::Command& command, const std::vector<std::string>&) {
    runAsyncZLTTask(kind, TaskRun{context, panel, *options, command, command.commandPath()});
  };
  return *options;
}

std::unique_ptr<cli::Command> newTaskResultCmd(const cliutil::Context& context, const PanelOptions& panel,
                                               std::string use, std::string shortHelp, std::string longHelp,
                                               const TaskKind& kind) {
  auto cmd = std::make_unique<cli::Command>(std::move(use), std::move(shortHelp), std::move(longHelp));
  cmd->args = cli::exactArgs(1);
  auto options = std::make_shared<ResultOptions>();
  cmd->flags()
      .addInt("timeout", '\0', 0, std::string(kind.resultTimeoutHelp))
      .bind(&options->timeout)
      .addBool("wait", '\0', false, "Client-side poll until task completes")
      .bind(&options->wait)
      .addDuration("poll-interval", '\0', kind.pollInterval, "Poll interval when --wait")
      .bind(&options->pollInterval);
  cmd->run = [&context, &panel, &kind, options](cli::Command& command, const std::vector<std::string>& args) {
    const std::string taskPath = std::string(kind.path) + "/" + cliutil::pathArg("task_id", args[0]);
    if (!options->wait) {
      fetchTaskResult(context, panel, taskPath, options->timeout);
      return;
    }
    pollTaskBounded(context,
                    resultWait(context, taskPath, options->pollInterval, options->timeout,
                               resultResumeHint(command.commandPath(), args[0], options->timeout), panel.language()));
  };
  return cmd;
}

}  // namespace tovi::commands::zlt::task
