/*
 * Drives a panel task from submit to delivered result. The submit command either re-attaches to an
 * existing task or posts the kind's body, reads the task id by the kind's rule, and records it in
 * _task.json. It then waits or delivers the submit answer. Waiting builds a TaskWait from the
 * flags and runs the kind's companion beside the wait and after delivery. The result command makes
 * one held fetch or, with --wait, a bounded poll. All differences between kinds come from the
 * TaskKind row passed in.
 */
#include "commands/zlt/task.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "cliutil/path_arg.h"
#include "cliutil/print.h"
#include "commands/zlt/panel.h"
#include "errors/errors.h"
#include "files/files.h"

namespace tovi::zlt {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBodyQuoteLimit = 300;
constexpr std::int64_t kMaxAskHold = 30;

// An answer of up to 300 bytes comes back whole. A 500-byte answer keeps its first 300 bytes plus
// the truncation marker, so error messages stay bounded.
std::string quotedBody(std::string_view answer) {
  if (answer.size() <= kBodyQuoteLimit) return std::string(answer);
  return std::string(answer.substr(0, kBodyQuoteLimit)) + "…(truncated)";
}

// The task a submit answer names; none when the kind delivers such an answer as it came.
std::optional<SubmittedTask> readSubmitAnswer(const TaskKind& kind, const std::string& answer) {
  // The rules differ in what wins. idOrRefusal takes any positive id over an error. askRefusal
  // throws on an error unless task_id itself is positive, so task_id 0, session_id 9 and an error
  // text fail. idOrAnswer never throws: a missing id and an undecodable answer both become none.
  switch (kind.submitAnswer) {
    case SubmitAnswerRule::idOrRefusal: return parseSubmitTaskID(answer, kind.path);
    case SubmitAnswerRule::askRefusal: {
      const SubmitAnswer a = decodeSubmitAnswer(answer);
      if (!a.error.empty() && a.taskID <= 0) throw errors::Error("zlt_ask rejected: " + a.error);
      const std::int64_t id = a.taskID > 0 ? a.taskID : a.sessionID;
      if (id <= 0) {
        throw errors::Error(fmt::format("submit returned no task_id: {{{} {} {} {} {}}}", a.taskID, a.sessionID,
                                        a.status, a.estimatedSeconds, a.error));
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

// duration_cast truncates, so 2.9 s gives 2. Under oneToThirty 0.5 s becomes 1 and 45 s becomes
// 30. Under wholeSeconds the value passes through, and the wait treats values below 1 as its
// default.
std::int64_t holdSeconds(HoldRule rule, std::chrono::nanoseconds interval) {
  const std::int64_t whole = std::chrono::duration_cast<std::chrono::seconds>(interval).count();
  return rule == HoldRule::oneToThirty ? std::clamp<std::int64_t>(whole, 1, kMaxAskHold) : whole;
}

// The submit command line that re-attaches to the task with the same files.
std::string reattachHint(const TaskKind& kind, const cli::Command& cmd, std::int64_t taskID) {
  std::string hint = resumeHint(cmd, taskID, cmd.getString("out"));
  if (kind.reattachFlags != nullptr) hint += kind.reattachFlags(cmd);
  return hint;
}

// Waits for the task and delivers its result; the companion, when the kind starts one, works
// beside the wait and after the delivery.
void waitAndDeliver(const TaskKind& kind, const cliutil::Context& context, const cli::Command& cmd,
                    std::int64_t taskID) {
  // The companion exists before the wait starts and lives to the end of this function, past
  // afterDelivery.
  const std::unique_ptr<WaitCompanion> companion = kind.companion ? kind.companion(context, cmd, taskID) : nullptr;
  TaskWait wait{.taskPath = fmt::format("{}/{}", kind.path, taskID),
                .holdSeconds = holdSeconds(kind.hold, cmd.getDuration("poll-interval")),
                .resumeHint = reattachHint(kind, cmd, taskID),
                .timeoutAdvice = kind.timeout.has_value()};
  // Only kinds with --timeout and a positive value get a deadline. Otherwise the wait runs its
  // default length from its start.
  if (kind.timeout && cmd.getInt64("timeout") > 0) {
    wait.deadline = deadlineAfter(context.clock.steadyNow(), cmd.getInt64("timeout"));
  }
  const std::string answer = awaitTask(context, cmd, wait, kind.progress(context), companion.get());
  // The result is delivered before afterDelivery, which may end the command with a status of its
  // own.
  writeResultOut(context, answer, cmd.getString("out"), kind.wrote);
  if (companion) companion->afterDelivery(answer);
}

// A submit answer that is not waited for: without --wait, or with it when the answer names no
// task, when it is printed.
void deliverSubmitAnswer(const TaskKind& kind, const cliutil::Context& context, const cli::Command& cmd,
                         const std::string& answer) {
  const std::string out = cmd.getString("out");
  // With --wait this is reached only for an answer that named no task, and that answer is always
  // printed. Without --wait the kind's rule applies, and silentFile without --out falls through to
  // printing.
  switch (cmd.getBool("wait") ? SubmitDelivery::printed : kind.withoutWait) {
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

}  // namespace

SubmitAnswer decodeSubmitAnswer(std::string_view answer) {
  try {
    return json::decode<SubmitAnswer>(answer);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to parse submit response");
  }
}

SubmittedTask parseSubmitTaskID(std::string_view answer, std::string_view submitPath) {
  const SubmitAnswer decoded = decodeSubmitAnswer(answer);
  // A positive task_id wins, then a positive session_id. The error text matters only when neither
  // is positive: task_id 0 and session_id 12 give 12 even when an error is present.
  const std::int64_t id = decoded.taskID > 0 ? decoded.taskID : decoded.sessionID;
  if (id > 0) return {id, decoded.estimatedSeconds};
  if (!decoded.error.empty()) throw errors::Error(fmt::format("zlt{} rejected: {}", submitPath, decoded.error));
  throw errors::Error(fmt::format("submit to zlt{} returned no task_id (body: {})", submitPath, quotedBody(answer)));
}

void addAsyncTaskFlags(cli::Command& cmd, const TaskKind& kind) {
  cmd.flags()
      .addBool("wait", '\0', kind.waitByDefault, std::string(kind.waitHelp))
      .addDuration("poll-interval", '\0', kind.pollInterval, std::string(kind.pollHelp))
      .addText("out", '\0', "", "Path to write final result JSON (default: stdout)")
      .addBool("resume", '\0', false, "Resume mode — skip submit, attach to existing --task-id")
      .addInt("task-id", '\0', 0, "Task ID for resume mode")
      .markTakesFile("out");
  // These two flags exist only for kinds that declare them. The run code reads them only behind
  // the same checks.
  if (kind.timeout) cmd.flags().addInt("timeout", '\0', kind.timeout->value, std::string(kind.timeout->help));
  if (kind.requestFile) {
    cmd.flags()
        .addText("request-file", '\0', "", "JSON file with submit args (keys map 1:1 to API body)")
        .markTakesFile("request-file");
  }
}

void runAsyncZLTTask(const TaskKind& kind, const cliutil::Context& context, cli::Command& cmd) {
  // Resuming skips the body builder and the submit, and it needs --wait because a resume does
  // nothing but wait.
  if (cmd.getBool("resume")) {
    const std::int64_t taskID = cmd.getInt64("task-id");
    if (taskID <= 0) throw errors::Error("--task-id is required with --resume");
    if (!cmd.getBool("wait")) throw errors::Error(std::string(kind.resumeWithoutWait));
    writeRunLine(context, fmt::format("resuming task_id={}", taskID));
    waitAndDeliver(kind, context, cmd, taskID);
    return;
  }

  // The body and its checks run before the POST, so invalid input fails without any request.
  const client::Body body = kind.body(cmd);
  const client::Client c = cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);
  const std::string answer(client::unwrapData(c.post(std::string(kPanelPrefix) + std::string(kind.path), body)));
  const std::optional<SubmittedTask> task = readSubmitAnswer(kind, answer);
  if (!task) {
    deliverSubmitAnswer(kind, context, cmd, answer);
    return;
  }
  std::string line = fmt::format("submitted task_id={}", task->id);
  if (kind.submittedShowsEstimate) line += fmt::format(" estimated_seconds={}", task->estimatedSeconds);
  writeRunLine(context, line);
  // --request-file is read only when the kind declares it. _task.json is written before any wait,
  // so the task id is on disk even if the wait is interrupted.
  writeTaskJSON(cmd.getString("out"), task->id, kind.requestFile ? cmd.getString("request-file") : "",
                context.clock.systemNow());
  if (cmd.getBool("wait")) {
    waitAndDeliver(kind, context, cmd, task->id);
  } else {
    deliverSubmitAnswer(kind, context, cmd, answer);
  }
}

std::string resumeHint(const cli::Command& cmd, std::int64_t taskID, const std::string& out) {
  // For example "tovi-cli zlt audit run --resume --task-id 7 --wait --out r.json".
  std::string hint = fmt::format("{} --resume --task-id {} --wait", cmd.commandPath(), taskID);
  if (!out.empty()) hint += " --out " + out;
  return hint;
}

void fetchTaskResult(const cliutil::Context& context, const cli::Command& cmd, const std::string& taskPath) {
  // Here --timeout is a hold, not a client deadline. A value of 60 sends timeout_seconds=60 with a
  // client time-out of the hold plus the 15 s margin. A value of 0 or less sends no hold and uses
  // the default client time-out.
  const std::int64_t hold = cmd.getInt64("timeout");
  // The service holds the request up to `hold` seconds; the client must outwait it.
  const client::Client c =
      cliutil::getClientWithTimeout(context, hold > 0 ? heldRequestTimeout(hold) : cliutil::kDefaultTimeout);
  client::Query query{{"response_language", {zltResponseLanguage(cmd)}}};
  if (hold > 0) query["timeout_seconds"] = {std::to_string(hold)};
  std::string answer;
  try {
    answer = c.get(std::string(kPanelPrefix) + taskPath, query);
  } catch (...) {
    // catch (...) sends every failure through classification, including exceptions not derived
    // from std::exception.
    std::rethrow_exception(classifyTaskFetchError(std::current_exception()));
  }
  cliutil::printAnswer(answer, context);
}

// For example 0 gives 3600 (twice the 1800 default). 600 gives 1800, because the result never
// drops below the default. 2000 gives 4000.
std::int64_t suggestedTimeout(std::int64_t timeoutSeconds) {
  const std::int64_t wait = kDefaultWait.count();
  const std::int64_t base = timeoutSeconds > 0 ? timeoutSeconds : wait;
  // Twice a timeout beyond half the range stays at the range's end.
  if (base > std::numeric_limits<std::int64_t>::max() / 2) return std::numeric_limits<std::int64_t>::max();
  return std::max(2 * base, wait);
}

std::string resultResumeHint(const cli::Command& cmd, const std::string& taskArg) {
  return fmt::format("{} {} --wait --timeout {}", cmd.commandPath(), taskArg,
                     suggestedTimeout(cmd.getInt64("timeout")));
}

std::unique_ptr<cli::Command> newTaskResultCmd(const cliutil::Context& context, std::string use, std::string shortHelp,
                                               std::string longHelp, const TaskKind& kind) {
  auto cmd = std::make_unique<cli::Command>(std::move(use), std::move(shortHelp), std::move(longHelp));
  cmd->args = cli::exactArgs(1);
  cmd->flags()
      .addInt("timeout", '\0', 0, std::string(kind.resultTimeoutHelp))
      .addBool("wait", '\0', false, "Client-side poll until task completes")
      .addDuration("poll-interval", '\0', kind.pollInterval, "Poll interval when --wait");
  // context and kind are captured by reference, so both must outlive the returned command.
  cmd->run = [&context, &kind](cli::Command& c, const std::vector<std::string>& args) {
    const std::string taskPath = std::string(kind.path) + "/" + cliutil::pathArg("task_id", args[0]);
    // Without --wait, --timeout is the service's hold for a single fetch. With --wait, the same
    // flag is the client deadline of the bounded poll.
    if (!c.getBool("wait")) {
      fetchTaskResult(context, c, taskPath);
      return;
    }
    pollTaskBounded(context, c, taskPath, c.getDuration("poll-interval"), c.getInt64("timeout"),
                    resultResumeHint(c, args[0]));
  };
  return cmd;
}

}  // namespace tovi::zlt
