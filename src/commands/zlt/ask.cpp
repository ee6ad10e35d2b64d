#include "commands/zlt/ask.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <exception>
#include <memory>
#include <optional>

#include "cliutil/client_factory.h"
#include "cliutil/print.h"
#include "commands/zlt/layer1_min.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/task/fanout.h"
#include "commands/zlt/task/run_line.h"
#include "commands/zlt/task/task.h"
#include "commands/zlt/task/task_io.h"
#include "errors/errors.h"
#include "json/bind.h"
#include "text/quote.h"
#include "types/zlt_types.h"

namespace tovi::commands::zlt {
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

constexpr Param kQuestionParam =
    textArrayParam("question", "questions",
                   "Question text — repeat --question per question (1-10). Literal value; commas are NOT split.");

// What ask submit and ask sample send beside the pool filters.
auto askParams() {
  return whenSet(std::to_array<Param>({
      kLayer1MinParam,
      kQuestionParam,
      textParam("gdd-context", "gdd_context", "", "GDD context"),
      intParam("sample-size", "sample_size", 0, "Sample size (0=auto)"),
      textParam("sample-mode", "sample_mode", "diversity", "Sampling strategy: diversity / consensus"),
      textParam("purpose", "purpose", "judgment", "Purpose: judgment (locked) / discovery (open)"),
      intParam("min-support", "min_support", 3, "Min support per facet (consensus mode)"),
      textParam("model", "model", "gemini-flash", "LLM model"),
      textParam("response-mode", "response_mode", "", "Response mode: summary / full / structured / text_only"),
      clientTokenParam(),
      intListParam("target-tags", "target_tags", "Target Steam tag IDs"),
      textListParam("target-genres", "target_genres", "Target L2 genres"),
      intListParam("canonical-ids", "canonical_ids", "Explicit canonical_id list (skips pool/sample)"),
  }));
}

struct FinalSession {
  std::int64_t sessionID = 0;

  static constexpr char typeName[] = "zlt.finalSession";
  static constexpr auto fields = std::make_tuple(json::field("session_id", &FinalSession::sessionID));
};

// The answer's "session_id"; 0 when it has none or does not decode.
std::int64_t finalSessionID(std::string_view answer) {
  try {
    return json::decode<FinalSession>(answer).sessionID;
  } catch (const std::exception&) {
    return 0;
  }
}

// Per-player feedback fetched into --fanout-dir: streamed while the task runs (unless
// --no-stream-fanout), the missing players after it is done, then the report and coverage.
class AskFanout final : public task::WaitCompanion {
 public:
  AskFanout(const cliutil::Context& context, const task::FanoutOptions& options, const std::string& responseLanguage,
            std::int64_t taskID)
      : context_(context),
        config_{taskID, options.dir, task::fanoutWorkers(options.workers), options.clientToken, responseLanguage},
        client_(clientAfterMakingDir(context, options.dir)),
        streaming_(!options.noStream),
        slots_(streaming_ ? task::fanoutSlots(config_) : nullptr) {}

  // Every answer's new players, the done answer's too, are fetched under the task id.
  void onProgress(const task::ProgressUpdate& update) override {
    if (!streaming_ || update.newIDs.empty()) return;
    task::streamingFanout(context_, client_, config_, update.newIDs, fetches_, slots_);
  }

  void waitEnded() override { fetches_.wait(); }

  // Every fetch has ended (waitEnded), so the config is no longer read: the final answer's
  // session takes over for the pass that fills the gaps.
  void afterDelivery(const std::string& answer) override {
    if (!streaming_) return;
    if (const std::int64_t sessionID = finalSessionID(answer); sessionID > 0) config_.sessionID = sessionID;
    const task::FanoutOutcome outcome = task::fanoutRemaining(context_, client_, config_, answer);
    task::writeFanoutReportOrWarn(context_, config_, outcome);
    task::writeCoverageLine(context_, outcome);
    task::failIfAnyFailed(outcome);
  }

 private:
  // The folder first, so that a folder that cannot be made fails before the profile is read.
  static client::Client clientAfterMakingDir(const cliutil::Context& context, const std::string& fanoutDir) {
    task::makeFanoutDir(fanoutDir);
    return cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);
  }

  const cliutil::Context& context_;
  task::FanoutConfig config_;  // its session changes only after every fetch has ended
  const client::Client client_;
  const bool streaming_;
  // One set of slots for the whole wait bounds the fetches of every progress answer together.
  const std::shared_ptr<task::Slots> slots_;
  task::TaskGroup fetches_;
};

// The pool filters with --layer1-min, then the question and sampling flags of ask submit and sample.
void addAskSubmitFlags(cli::Command& cmd) {
  cliutil::declareParams(cmd, poolFilters());
  cliutil::declareParams(cmd, askParams());
}

// Every ask flag the user set over the body (a request file's, or an empty one), with the
// response language; --question replaces the body's "questions", --layer1-min merges into its
// "layer1_min".
void overlayCLIFlags(client::Body& body, const cli::Command& rows, const task::PanelOptions& panel) {
  cliutil::applyParams(body, rows, poolFilters());
  cliutil::applyParams(body, rows, askParams());
  overlayResponseLanguage(body, panel);
}

// The progress line of an ask wait (without "[ZLT_RUN] "); none for statuses it does not show.
std::optional<std::string> askProgressLine(const task::ProgressUpdate& update) {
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

void runAskSample(const cliutil::Context& context, const task::PanelOptions& panel, const cli::Command& rows) {
  if (cliutil::rowValue<std::vector<std::string>>(rows, kQuestionParam).value.empty()) {
    throw errors::Error("at least one --question is required (used to seed tag identification)");
  }
  client::Body body;
  overlayCLIFlags(body, rows, panel);
  const client::Client c = cliutil::getClient(context);
  cliutil::print(
      client::post<types::ZLTOptimalSampleResponse>(c, std::string(task::kPanelPrefix) + "/ask?dry_run=true", body),
      context);
}

}  // namespace

task::ProgressCallback newAskProgressPrinter(const cliutil::Context& context) {
  return [&context](const task::ProgressUpdate& update) {
    if (auto line = askProgressLine(update)) task::writeRunLine(context, *line);
  };
}

client::Body askBody(const task::TaskRun& run) {
  const std::string& requestFile = run.options.requestFile;
  if (requestFile.empty() && cliutil::rowValue<std::vector<std::string>>(run.rows, kQuestionParam).value.empty()) {
    throw errors::Error("at least one --question is required (or use --request-file)");
  }
  client::Body body = requestFile.empty() ? client::Body() : task::readRequestFile(requestFile);
  overlayCLIFlags(body, run.rows, run.panel);
  return body;
}

std::string askReattachFlags(const task::TaskOptions& options) {
  std::string flags;
  if (!options.fanout.dir.empty()) flags += " --fanout-dir " + options.fanout.dir;
  if (options.fanout.noStream) flags += " --no-stream-fanout";
  return flags;
}

std::unique_ptr<task::WaitCompanion> startAskFanout(const task::TaskRun& run, std::int64_t taskID) {
  if (run.options.fanout.dir.empty()) return nullptr;
  return std::make_unique<AskFanout>(run.context, run.options.fanout, run.panel.language(), taskID);
}

void addAskCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& ask,
                    const task::TaskKind& kind) {
  auto submit = std::make_unique<cli::Command>("submit", "Submit focus group questions (async)", kSubmitLong);
  addAskSubmitFlags(*submit);
  task::FanoutOptions& fanout = task::addAsyncTask(context, panel, *submit, kind).fanout;
  submit->flags()
      .bind("client-token", &fanout.clientToken)
      .addText("fanout-dir", '\0', "", "Per-player feedback output directory (enables streaming fan-out)")
      .bind(&fanout.dir)
      .addInt("fanout-workers", '\0', task::kDefaultFanoutWorkers, "Fan-out concurrency cap")
      .bind(&fanout.workers)
      .addBool("no-stream-fanout", '\0', false, "Disable streaming fan-out during polling")
      .bind(&fanout.noStream)
      .markTakesFolder("fanout-dir");
  ask.addCommand(std::move(submit));

  ask.addCommand(
      task::newTaskResultCmd(context, panel, "result <task_id>", "Fetch focus group results", kResultLong, kind));

  auto sample = std::make_unique<cli::Command>("sample", "Preview optimal sample size (no LLM cost)", kSampleLong);
  addAskSubmitFlags(*sample);
  // Its flags are all parameter rows, applied from the command.
  sample->run = [&context, &panel](cli::Command& rows, const std::vector<std::string>&) {
    runAskSample(context, panel, rows);
  };
  ask.addCommand(std::move(sample));
}

}  // namespace tovi::commands::zlt
