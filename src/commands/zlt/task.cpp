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

namespace tovi::zlt {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBodyQuoteLimit = 300;

std::string quotedBody(std::string_view answer) {
  if (answer.size() <= kBodyQuoteLimit) return std::string(answer);
  return std::string(answer.substr(0, kBodyQuoteLimit)) + "…(truncated)";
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
  const std::int64_t id = decoded.taskID > 0 ? decoded.taskID : decoded.sessionID;
  if (id > 0) return {id, decoded.estimatedSeconds};
  if (!decoded.error.empty()) throw errors::Error(fmt::format("zlt{} rejected: {}", submitPath, decoded.error));
  throw errors::Error(fmt::format("submit to zlt{} returned no task_id (body: {})", submitPath, quotedBody(answer)));
}

void addAsyncTaskFlags(cli::Command& cmd, int defaultTimeoutSeconds) {
  cmd.flags()
      .addBool("wait", '\0', true, "Long-poll until the task completes (--wait=false returns task_id immediately)")
      .addDuration("poll-interval", '\0', 15s, "Server-side long-poll timeout per request when --wait")
      .addText("out", '\0', "", "Path to write final result JSON (default: stdout)")
      .addBool("resume", '\0', false, "Resume mode — skip submit, attach to existing --task-id")
      .addInt("task-id", '\0', 0, "Task ID for resume mode")
      .addInt("timeout", '\0', defaultTimeoutSeconds, "Overall deadline in seconds for the submit+poll cycle");
}

bool mustResume(const cli::Command& cmd) { return cmd.hasFlag("resume") && cmd.getBool("resume"); }

void runAsyncZLTTask(const cliutil::Context& context, const cli::Command& cmd, std::string_view submitPath,
                     std::string_view pollPrefix, const client::Body& body) {
  const bool wait = cmd.hasFlag("wait") && cmd.getBool("wait");
  const std::string out = cmd.getString("out");
  const std::int64_t taskID = cmd.getInt64("task-id");
  const auto waitFor = [&](std::int64_t id) {
    return pollResultPayload(context, cmd, fmt::format("{}/{}", pollPrefix, id), cmd.getDuration("poll-interval"),
                             cmd.getInt64("timeout"), resumeHint(cmd, id, out));
  };

  if (mustResume(cmd)) {
    if (taskID <= 0) throw errors::Error("--task-id is required with --resume");
    if (!wait) {
      throw errors::Error("--resume requires --wait (without it resume is a silent no-op); drop --wait=false");
    }
    writeRunLine(fmt::format("resuming task_id={}", taskID));
    writeResultOut(context, waitFor(taskID), out);
    return;
  }

  const client::Client c = cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);
  const std::string answer(
      client::unwrapData(c.post(std::string(kPanelPrefix) + std::string(submitPath), body)));
  const SubmittedTask task = parseSubmitTaskID(answer, submitPath);
  writeRunLine(fmt::format("submitted task_id={} estimated_seconds={}", task.id, task.estimatedSeconds));
  writeTaskJSON(out, task.id, "");
  writeResultOut(context, wait ? waitFor(task.id) : answer, out);
}

void runParamTask(const cliutil::Context& context, const cli::Command& cmd, std::span<const cliutil::Param> params,
                  std::string_view required, std::string_view path) {
  client::Body body;
  cliutil::applyParams(body, cmd, params);
  if (cmd.getString(required).empty() && !mustResume(cmd)) {
    throw errors::Error(fmt::format("--{} is required", required));
  }
  body.set("response_language", zltResponseLanguage(cmd));
  runAsyncZLTTask(context, cmd, path, path, body);
}

std::string resumeHint(const cli::Command& cmd, std::int64_t taskID, const std::string& out) {
  std::string hint = fmt::format("{} --resume --task-id {} --wait", cmd.commandPath(), taskID);
  if (!out.empty()) hint += " --out " + out;
  return hint;
}

void fetchTaskResult(const cliutil::Context& context, const cli::Command& cmd, const std::string& taskPath) {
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
    std::rethrow_exception(classifyTaskFetchError(std::current_exception()));
  }
  cliutil::printAnswer(answer, context);
}

std::int64_t suggestedTimeout(std::int64_t timeoutSeconds) {
  const std::int64_t wait = kDefaultWait.count();
  const std::int64_t base = timeoutSeconds > 0 ? timeoutSeconds : wait;
  // Twice a timeout beyond half the range stays at the range's end.
  if (base > std::numeric_limits<std::int64_t>::max() / 2) return std::numeric_limits<std::int64_t>::max();
  return std::max(2 * base, wait);
}

std::string resultResumeHint(const cli::Command& cmd, const std::string& taskArg) {
  return fmt::format("{} {} --wait --timeout {}", cmd.commandPath(), taskArg, suggestedTimeout(cmd.getInt64("timeout")));
}

std::unique_ptr<cli::Command> newTaskResultCmd(const cliutil::Context& context, std::string use, std::string shortHelp,
                                               std::string longHelp, std::string taskPrefix) {
  auto cmd = std::make_unique<cli::Command>(std::move(use), std::move(shortHelp), std::move(longHelp));
  cmd->args = cli::exactArgs(1);
  cmd->flags()
      .addInt("timeout", '\0', 0,
              "With --wait: overall client-side deadline in seconds (0=default). Without --wait: server-side hold "
              "in seconds (0=immediate)")
      .addBool("wait", '\0', false, "Client-side poll until task completes")
      .addDuration("poll-interval", '\0', 15s, "Poll interval when --wait");
  cmd->run = [&context, taskPrefix = std::move(taskPrefix)](cli::Command& c, const std::vector<std::string>& args) {
    const std::string taskPath = taskPrefix + "/" + cliutil::pathArg("task_id", args[0]);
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
