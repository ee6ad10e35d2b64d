#include "commands/zlt/ask.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "cliutil/path_arg.h"
#include "cliutil/print.h"
#include "commands/zlt/fanout.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/task.h"
#include "errors/errors.h"
#include "files/files.h"
#include "json/json.h"
#include "text/quote.h"
#include "types/zlt_types.h"

namespace tovi::zlt {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kMaxAskHold = 30;

constexpr const char* kSubmitLong =
    "Submit focus group questions to the ZLT personas. Returns task_id immediately;\n"
    "'zlt ask result <task_id>' long-polls and fetches the results.\n"
    "\n"
    "--wait polls until the task is done; --fanout-dir fetches per-player feedback\n"
    "during polling.\n"
    "\n"
    "MCP: zlt_ask";

constexpr const char* kResultLong =
    "Get the report of a focus group task by long-poll GET (a superset of the old\n"
    "status snapshot). --wait polls until the task is done.\n"
    "\n"
    "MCP: zlt_ask_get";

constexpr const char* kSampleLong =
    "Dry-run sampling analysis: estimates the optimal sample size and pool coverage\n"
    "without calling the model. Shares the flags of 'zlt ask submit'.\n"
    "\n"
    "MCP: zlt_ask (dry_run)";

// What ask submit and ask sample send beside the pool filters.
constexpr auto kAskParams = whenSet(std::to_array<Param>({
    kLayer1MinParam,
    textArrayParam("question", "questions",
                   "Question text — repeat --question per question (1-10). Literal value; commas are NOT split."),
    textParam("gdd-context", "gdd_context", "", "GDD context"),
    intParam("sample-size", "sample_size", 0, "Sample size (0=auto)"),
    textParam("sample-mode", "sample_mode", "diversity", "Sampling strategy: diversity / consensus"),
    textParam("purpose", "purpose", "judgment", "Purpose: judgment (locked) / discovery (open)"),
    intParam("min-support", "min_support", 3, "Min support per facet (consensus mode)"),
    textParam("model", "model", "gemini-flash", "LLM model"),
    textParam("response-mode", "response_mode", "", "Response mode: summary / full / structured / text_only"),
    textParam("client-token", "client_token", "", "Audit identifier"),
    intListParam("target-tags", "target_tags", "Target Steam tag IDs"),
    textListParam("target-genres", "target_genres", "Target L2 genres"),
    intListParam("canonical-ids", "canonical_ids", "Explicit canonical_id list (skips pool/sample)"),
}));

// The poll interval's whole seconds, kept within 1 to 30.
std::int64_t askHold(std::chrono::nanoseconds interval) {
  return std::clamp<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(interval).count(), 1, kMaxAskHold);
}

// The final answer in the --out file, with its size.
void saveAskResult(const std::string& answer, const std::string& out) {
  saveResultFile(answer, out);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(out, error);
  writeRunLine(fmt::format("wrote {} size={:.1f}KB", out, error ? 0.0 : static_cast<double>(size) / 1024));
}

struct FinalSession {
  std::int64_t sessionID = 0;

  static constexpr std::string_view typeName = "zlt.finalSession";
  static constexpr auto fields = std::make_tuple(json::field("session_id", &FinalSession::sessionID));
};

// The answer's "session_id"; 0 when it has none or does not decode.
std::int64_t finalSessionID(const std::string& answer) {
  try {
    return json::decode<FinalSession>(answer).sessionID;
  } catch (const std::exception&) {
    return 0;
  }
}

// The ask submit command line that re-attaches to the task with the same files.
std::string askResumeHint(const cli::Command& cmd, std::int64_t taskID, const std::string& fanoutDir, bool noStream,
                          const std::string& out) {
  std::string hint = resumeHint(cmd, taskID, out);
  if (!fanoutDir.empty()) hint += " --fanout-dir " + fanoutDir;
  if (noStream) hint += " --no-stream-fanout";
  return hint;
}

void runAskSubmit(const cliutil::Context& context, cli::Command& cmd, const std::vector<std::string>&) {
  const bool resume = cmd.getBool("resume");
  const std::int64_t resumeID = cmd.getInt64("task-id");
  const bool wait = cmd.getBool("wait");
  const std::string fanoutDir = cmd.getString("fanout-dir");
  const bool noStream = cmd.getBool("no-stream-fanout");
  const std::string requestFile = cmd.getString("request-file");
  const std::string out = cmd.getString("out");

  if (resume) {
    if (resumeID <= 0) throw errors::Error("--task-id is required with --resume");
    if (!wait) {
      throw errors::Error(
          "--resume requires --wait (without it resume is a silent no-op); add --wait and optionally --fanout-dir");
    }
    writeRunLine(fmt::format("resuming task_id={}", resumeID));
    pollAndFanout(context, cmd, resumeID, fanoutDir, noStream, out);
    return;
  }

  if (requestFile.empty() && cmd.getStringList("question").empty()) {
    throw errors::Error("at least one --question is required (or use --request-file)");
  }
  client::Body body = requestFile.empty() ? client::Body() : readRequestFile(requestFile);
  overlayCLIFlags(body, cmd);

  const client::Client c = cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);
  const std::string answer(client::unwrapData(c.post(std::string(kPanelPrefix) + "/ask", body)));
  const SubmitAnswer submitted = decodeSubmitAnswer(answer);
  if (!submitted.error.empty() && submitted.taskID <= 0) {
    throw errors::Error("zlt_ask rejected: " + submitted.error);
  }
  const std::int64_t taskID = submitted.taskID > 0 ? submitted.taskID : submitted.sessionID;
  if (taskID <= 0) {
    throw errors::Error(fmt::format("submit returned no task_id: {{{} {} {} {} {}}}", submitted.taskID,
                                    submitted.sessionID, submitted.status, submitted.estimatedSeconds,
                                    submitted.error));
  }
  writeRunLine(fmt::format("submitted task_id={} estimated_seconds={}", taskID, submitted.estimatedSeconds));
  writeTaskJSON(out, taskID, requestFile);
  if (wait) {
    pollAndFanout(context, cmd, taskID, fanoutDir, noStream, out);
  } else {
    cliutil::printResult(answer, context);
  }
}

void runAskResult(const cliutil::Context& context, cli::Command& cmd, const std::vector<std::string>& args) {
  const std::string taskPath = "/ask/" + cliutil::pathArg("task_id", args[0]);
  if (!cmd.getBool("wait")) {
    fetchTaskResult(context, cmd, taskPath);
    return;
  }
  pollTaskBounded(context, cmd, taskPath, cmd.getDuration("poll-interval"), cmd.getInt64("timeout"),
                  resultResumeHint(cmd, args[0]));
}

void runAskSample(const cliutil::Context& context, cli::Command& cmd, const std::vector<std::string>&) {
  if (cmd.getStringList("question").empty()) {
    throw errors::Error("at least one --question is required (used to seed tag identification)");
  }
  client::Body body;
  overlayCLIFlags(body, cmd);
  const client::Client c = cliutil::getClient(context);
  cliutil::print(
      client::post<types::ZLTOptimalSampleResponse>(c, std::string(kPanelPrefix) + "/ask?dry_run=true", body), context);
}

}  // namespace

void addAskSubmitFlags(cli::Command& cmd) {
  cliutil::declareParams(cmd, kPoolFilters);
  cliutil::declareParams(cmd, kAskParams);
}

void overlayCLIFlags(client::Body& body, const cli::Command& cmd) {
  cliutil::applyParams(body, cmd, kPoolFilters);
  cliutil::applyParams(body, cmd, kAskParams);
  overlayResponseLanguage(body, cmd);
}

std::optional<std::string> askProgressLine(const ProgressUpdate& update) {
  std::string line;
  if (update.status == "pending" || update.status == "running") {
    line = fmt::format("{} {}/{}", update.status, update.done, update.total);
    if (!update.newIDs.empty()) line += fmt::format(" new=[{}]", fmt::join(update.newIDs, " "));
    if (!update.message.empty()) line += " message=" + text::quote(update.message);
  } else if (update.status == "done") {
    line = fmt::format("done {}/{}", update.total != 0 ? update.total : update.done, update.total);
    if (!update.newIDs.empty()) line += fmt::format(" final-fanout=+{}", update.newIDs.size());
  } else {
    return std::nullopt;
  }
  return line;
}

void pollAndFanout(const cliutil::Context& context, const cli::Command& cmd, std::int64_t taskID,
                   const std::string& fanoutDir, bool noStream, const std::string& out) {
  const std::int64_t hold = askHold(cmd.getDuration("poll-interval"));
  std::optional<FanoutConfig> config;
  if (!fanoutDir.empty()) {
    config = FanoutConfig{taskID, fanoutDir, fanoutWorkers(cmd.getInt64("fanout-workers")),
                          cmd.getString("client-token"), zltResponseLanguage(cmd)};
    try {
      files::makeDirs(fanoutDir, 0755);
    } catch (const std::exception&) {
      errors::rethrowWrapped("cannot create fanout dir " + fanoutDir);
    }
  }
  const client::Client c = cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);
  const bool streaming = config.has_value() && !noStream;

  const std::string taskPath = fmt::format("/ask/{}", taskID);
  const std::string hint = askResumeHint(cmd, taskID, fanoutDir, noStream, out);
  std::string answer;
  std::exception_ptr waitFailure;
  {
    // Until every fetch has ended the result is not delivered, so an interruption tells how to
    // re-attach.
    const InterruptNotice notice(taskPath, hint);
    // One set of slots for the whole wait bounds the fetches of every progress answer together.
    const std::shared_ptr<Slots> slots = streaming ? fanoutSlots(*config) : nullptr;
    // Declared inside so that it has waited for its tasks before the configuration changes.
    TaskGroup fetches;
    const auto onProgress = [&](const ProgressUpdate& update) {
      if (auto line = askProgressLine(update)) writeRunLine(*line);
      if (streaming) streamingFanout(c, *config, update.newIDs, fetches, slots);
    };
    try {
      answer = pollTaskWithProgress(context, cmd, onProgress, taskPath, hold, std::nullopt, hint);
    } catch (...) {
      waitFailure = std::current_exception();
    }
    fetches.wait();
  }
  if (waitFailure) std::rethrow_exception(waitFailure);

  if (out.empty()) {
    cliutil::printResult(answer, context);
  } else {
    saveAskResult(answer, out);
  }
  if (!streaming) return;

  if (const std::int64_t sessionID = finalSessionID(answer); sessionID > 0) config->sessionID = sessionID;
  const FanoutOutcome outcome = fanoutRemaining(c, *config, answer);
  writeFanoutReportOrWarn(*config, outcome);
  writeCoverageLine(outcome);
  failIfAnyFailed(outcome);
}

void addAskCommands(const cliutil::Context& context, cli::Command& ask) {
  auto submit = std::make_unique<cli::Command>("submit", "Submit focus group questions (async)", kSubmitLong);
  addAskSubmitFlags(*submit);
  submit->flags()
      .addBool("wait", '\0', false, "Poll until task completes")
      .addDuration("poll-interval", '\0', 10s, "Poll interval when --wait")
      .addText("fanout-dir", '\0', "", "Per-player feedback output directory (enables streaming fan-out)")
      .addInt("fanout-workers", '\0', kDefaultFanoutWorkers, "Fan-out concurrency cap")
      .addBool("no-stream-fanout", '\0', false, "Disable streaming fan-out during polling")
      .addBool("resume", '\0', false, "Resume mode — skip submit, attach to existing --task-id")
      .addInt("task-id", '\0', 0, "Task ID for resume mode")
      .addText("request-file", '\0', "", "JSON file with submit args (keys map 1:1 to API body)")
      .addText("out", '\0', "", "Path to write final result JSON (default: stdout)");
  submit->run = cliutil::withContext(context, runAskSubmit);
  ask.addCommand(std::move(submit));

  auto result = std::make_unique<cli::Command>("result <task_id>", "Fetch focus group results", kResultLong);
  result->args = cli::exactArgs(1);
  result->flags()
      .addInt("timeout", '\0', 0, "Server-side wait timeout in seconds (0=immediate)")
      .addBool("wait", '\0', false, "Client-side poll until task completes")
      .addDuration("poll-interval", '\0', 10s, "Poll interval when --wait");
  result->run = cliutil::withContext(context, runAskResult);
  ask.addCommand(std::move(result));

  auto sample = std::make_unique<cli::Command>("sample", "Preview optimal sample size (no LLM cost)", kSampleLong);
  addAskSubmitFlags(*sample);
  sample->run = cliutil::withContext(context, runAskSample);
  ask.addCommand(std::move(sample));
}

}  // namespace tovi::zlt
