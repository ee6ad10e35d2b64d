#include "commands/zlt/ask.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <exception>
#include <memory>

#include "cliutil/client_factory.h"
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

// Per-player feedback fetched into --fanout-dir: streamed while the task runs (unless
// --no-stream-fanout), the missing players after it is done, then the report and coverage.
class AskFanout final : public WaitCompanion {
 public:
  AskFanout(const cliutil::Context& context, const cli::Command& cmd, std::int64_t taskID, const std::string& fanoutDir)
      : context_(context),
        config_{taskID, fanoutDir, fanoutWorkers(cmd.getInt64("fanout-workers")), cmd.getString("client-token"),
                zltResponseLanguage(cmd)},
        client_(clientAfterMakingDir(context, fanoutDir)),
        streaming_(!cmd.getBool("no-stream-fanout")),
        slots_(streaming_ ? fanoutSlots(config_) : nullptr) {}

  void onProgress(const ProgressUpdate& update) override {
    if (streaming_) streamingFanout(context_, client_, config_, update.newIDs, fetches_, slots_);
  }

  void waitEnded() override { fetches_.wait(); }

  void afterDelivery(const std::string& answer) override {
    if (!streaming_) return;
    if (const std::int64_t sessionID = finalSessionID(answer); sessionID > 0) config_.sessionID = sessionID;
    const FanoutOutcome outcome = fanoutRemaining(context_, client_, config_, answer);
    writeFanoutReportOrWarn(context_, config_, outcome);
    writeCoverageLine(context_, outcome);
    failIfAnyFailed(outcome);
  }

 private:
  // The folder first, so that a folder that cannot be made fails before the profile is read.
  static client::Client clientAfterMakingDir(const cliutil::Context& context, const std::string& fanoutDir) {
    try {
      files::makeDirs(fanoutDir, 0755);
    } catch (const std::exception&) {
      errors::rethrowWrapped("cannot create fanout dir " + fanoutDir);
    }
    return cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);
  }

  const cliutil::Context& context_;
  FanoutConfig config_;  // its session changes only in afterDelivery, once every fetch has ended
  const client::Client client_;
  const bool streaming_;
  // One set of slots for the whole wait bounds the fetches of every progress answer together.
  const std::shared_ptr<Slots> slots_;
  TaskGroup fetches_;
};

void runAskSubmit(const cliutil::Context& context, cli::Command& cmd, const std::vector<std::string>&) {
  runAsyncZLTTask(kAskTask, context, cmd);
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

ProgressCallback newAskProgressPrinter(const cliutil::Context& context) {
  return [&context](const ProgressUpdate& update) {
    if (auto line = askProgressLine(update)) writeRunLine(context, *line);
  };
}

client::Body askBody(const cli::Command& cmd) {
  const std::string requestFile = cmd.getString("request-file");
  if (requestFile.empty() && cmd.getStringList("question").empty()) {
    throw errors::Error("at least one --question is required (or use --request-file)");
  }
  client::Body body = requestFile.empty() ? client::Body() : readRequestFile(requestFile);
  overlayCLIFlags(body, cmd);
  return body;
}

std::string askReattachFlags(const cli::Command& cmd) {
  std::string flags;
  if (const std::string dir = cmd.getString("fanout-dir"); !dir.empty()) flags += " --fanout-dir " + dir;
  if (cmd.getBool("no-stream-fanout")) flags += " --no-stream-fanout";
  return flags;
}

std::unique_ptr<WaitCompanion> startAskFanout(const cliutil::Context& context, const cli::Command& cmd,
                                              std::int64_t taskID) {
  const std::string fanoutDir = cmd.getString("fanout-dir");
  if (fanoutDir.empty()) return nullptr;
  return std::make_unique<AskFanout>(context, cmd, taskID, fanoutDir);
}

void addAskCommands(const cliutil::Context& context, cli::Command& ask) {
  auto submit = std::make_unique<cli::Command>("submit", "Submit focus group questions (async)", kSubmitLong);
  addAskSubmitFlags(*submit);
  addAsyncTaskFlags(*submit, kAskTask);
  submit->flags()
      .addText("fanout-dir", '\0', "", "Per-player feedback output directory (enables streaming fan-out)")
      .addInt("fanout-workers", '\0', kDefaultFanoutWorkers, "Fan-out concurrency cap")
      .addBool("no-stream-fanout", '\0', false, "Disable streaming fan-out during polling")
      .markTakesFolder("fanout-dir");
  submit->run = cliutil::withContext(context, runAskSubmit);
  ask.addCommand(std::move(submit));

  ask.addCommand(newTaskResultCmd(context, "result <task_id>", "Fetch focus group results", kResultLong, kAskTask));

  auto sample = std::make_unique<cli::Command>("sample", "Preview optimal sample size (no LLM cost)", kSampleLong);
  addAskSubmitFlags(*sample);
  sample->run = cliutil::withContext(context, runAskSample);
  ask.addCommand(std::move(sample));
}

}  // namespace tovi::zlt
