// The brief group: the Olvenar Brief (submit and result) and mirror discovery (an async task).
#include "commands/zlt/brief.h"

#include <array>
#include <optional>
#include <string>

#include "commands/zlt/panel.h"
#include "commands/zlt/task/task.h"
#include "commands/zlt/task/task_io.h"
#include "errors/errors.h"
#include "json/reader.h"
#include "json/value.h"

namespace tovi::commands::zlt {
namespace {

// The submit help promises only a task_id; the finished brief is fetched by the result command.
constexpr const char* kSubmitLong = "Submit Olvenar Brief diagnostic. Returns task_id immediately. MCP: zlt_brief";

constexpr const char* kResultLong =
    "Get the full Olvenar Brief via long-poll GET (the result is a superset of the old status snapshot). With "
    "--wait, polls until complete. MCP: zlt_brief_get";

// Names 'zlt brief mirror-result', which must match the command registered in addBriefCommands.
constexpr const char* kMirrorLong =
    "No reference games needed: sample N personas, measure GDD personal_score, return high-match cohort. MCP: "
    "zlt_brief_mirror\n"
    "\n"
    "The mirror submit is asynchronous: it returns a task_id. This command submits and\n"
    "long-polls until the result is done. --wait=false submits only; collect the result\n"
    "later with 'zlt brief mirror-result <task_id>'.";

constexpr const char* kMirrorResultLong =
    "Get the finished mirror discovery result via long-poll GET. With --wait, polls until complete. MCP: "
    "zlt_brief_mirror_get";

// Named so that mirrorFlags, briefFlags and briefBody's required check all refer to the same row.
constexpr Param kGDDContextParam = textParam("gdd-context", "gdd_context", "", "GDD full text");
// Named because briefBody checks this row's value directly before falling back to the body.
constexpr Param kReferenceGamesParam =
    intListParam("reference-games", "reference_games", "Reference game Steam app IDs (repeatable)");

// The mirror table; mirrorBody also passes kGDDContextParam to paramTaskBody on its own.
auto mirrorFlags() {
  return whenSet(std::to_array<Param>({
      kGDDContextParam,
      textParam("gdd-name", "gdd_name", "(unknown GDD)", "GDD name"),
      textArrayParam("questions", "questions",
                     "Questions for personas — repeat --questions per question. Literal value; commas are NOT split."),
      intParam("n", "n", 40, "Random sample size"),
      textParam("source", "source", "steam_review", "Source platform"),
      textParam("model-tag", "model_tag", "zlt-2606", "Model tag"),
      floatParam("real-user-threshold", "real_user_threshold", 7, "Personal score threshold"),
      textParam("model", "model", "gemini-flash", "LLM model"),
      clientTokenParam(),
  }));
}

// Sixteen rows, counting the client token; the same table is declared on submit and applied in
// overlayCalibrateFlags.
auto briefFlags() {
  return whenSet(std::to_array<Param>({
      kReferenceGamesParam,
      kGDDContextParam,
      textParam("gdd-name", "gdd_name", "(unknown GDD)", "GDD name"),
      textParam("target-audience-hypothesis", "target_audience_hypothesis", "",
                "Target audience hypothesis (natural language)"),
      floatParam("gdd-price", "gdd_price", 0, "Target price USD (enables willingness-to-pay analysis)"),
      textArrayParam("questions", "questions",
                     "Questions for personas — repeat --questions per question. Literal value; commas are NOT split."),
      textParam("source", "source", "steam_review", "Source platform"),
      textParam("model-tag", "model_tag", "zlt-2606", "Model tag"),
      intParam("ref-hours-threshold", "ref_hours_threshold", 10, "Min hours on reference games"),
      floatParam("real-user-threshold", "real_user_threshold", 7, "GDD personal_score threshold for true user"),
      intParam("cohort-min-n", "cohort_min_n", 15, "Min cohort_A size (triggers L2 fallback)"),
      intParam("cohort-max-n", "cohort_max_n", 150, "Max cohort_A size (sampling cap)"),
      intParam("mirror-n", "mirror_n", 40, "Mirror random sample size"),
      textParam("model", "model", "gemini-flash", "LLM model for scoring/judging"),
      textParam("writer-model", "writer_model", "ds4p-nothink", "LLM model for writing (separate from scoring)"),
      clientTokenParam(),
  }));
}

// The body's member as JSON; nullopt when it is absent.
std::optional<json::Document> member(const client::Body& body, const std::string& key) {
  // A missing key gives nullopt; present text is parsed as JSON, and any failure of json::parse
  // reaches the caller.
  const std::string* raw = body.raw(key);
  if (raw == nullptr) return std::nullopt;
  return json::parse(*raw);
}

// "reference_games" is a list holding at least one number.
bool hasReferenceGames(const client::Body& body) {
  const auto games = member(body, "reference_games");
  // A scalar value such as 730 fails here, because only an array can pass.
  if (!games || !games->root().isArray()) return false;
  // For example ["x", 42] passes on 42, while [] or ["x"] returns false.
  for (const json::Value& item : games->root().items()) {
    if (item.isNumber()) return true;
  }
  return false;
}

// "gdd_context" is present and not the empty text; any other kind of value passes.
bool hasGDDContext(const client::Body& body) {
  const auto context = member(body, "gdd_context");
  // For example "" fails, while null, 0 or "doc" pass.
  return context && !(context->root().isString() && context->root().asString().empty());
}

// Declares the sixteen body flags of brief submit.
void addCalibrateSubmitFlags(cli::Command& cmd) { cliutil::declareParams(cmd, briefFlags()); }

// Copies every brief body flag the user set into the body (over a request file's value), then
// the response language.
void overlayCalibrateFlags(const task::TaskRun& run, client::Body& body) {
  // Applied after the request file is read, so set flags go over the file's values.
  cliutil::applyParams(body, run.rows, briefFlags());
  overlayResponseLanguage(body, run.panel);
}

}  // namespace

client::Body briefBody(const task::TaskRun& run) {
  const std::string& requestFile = run.options.requestFile;
  // Without --request-file the body starts empty and only flags fill it.
  client::Body body = requestFile.empty() ? client::Body() : task::readRequestFile(requestFile);
  overlayCalibrateFlags(run, body);
  // Either source is enough: a request file with "reference_games": [730] passes with no flag
  // given.
  if (cliutil::rowValue<std::vector<std::int64_t>>(run.rows, kReferenceGamesParam).value.empty() &&
      !hasReferenceGames(body)) {
    throw errors::Error("at least one --reference-games is required (or in --request-file)");
  }
  // Same rule for the context: a non-empty flag or a usable gdd_context in the body.
  if (cliutil::rowValue<std::string>(run.rows, kGDDContextParam).value.empty() && !hasGDDContext(body)) {
    throw errors::Error("--gdd-context is required (or in --request-file)");
  }
  return body;
}

// Unlike briefBody, mirror reads no request file and builds its body from the flags alone.
client::Body mirrorBody(const task::TaskRun& run) {
  return paramTaskBody(run.rows, run.panel, mirrorFlags(), kGDDContextParam);
}

void addBriefCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& brief,
                      const task::TaskKind& briefTask, const task::TaskKind& mirrorTask) {
  // submit gets the sixteen brief flags, and then the async handling for briefTask.
  auto submit = std::make_unique<cli::Command>("submit", "Submit brief task (async)", kSubmitLong);
  addCalibrateSubmitFlags(*submit);
  task::addAsyncTask(context, panel, *submit, briefTask);
  brief.addCommand(std::move(submit));

  brief.addCommand(task::newTaskResultCmd(context, panel, "result <task_id>", "Fetch Olvenar Brief results",
                                          kResultLong, briefTask));

  // mirror is registered under briefTask's group but runs as mirrorTask, with its own result
  // command below.
  auto mirror = std::make_unique<cli::Command>(
      "mirror", "Mirror discovery — find natural GDD attractors (async submit → long-poll)", kMirrorLong);
  cliutil::declareParams(*mirror, mirrorFlags());
  task::addAsyncTask(context, panel, *mirror, mirrorTask);
  brief.addCommand(std::move(mirror));

  brief.addCommand(task::newTaskResultCmd(context, panel, "mirror-result <task_id>", "Fetch mirror discovery results",
                                          kMirrorResultLong, mirrorTask));
}

}  // namespace tovi::commands::zlt
