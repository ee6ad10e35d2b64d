/*
 * Submits the brief from a request file overlaid with flags, checks the two required inputs, posts
 * to the panel's /brief path and then either long-polls /brief/<id> or hands back the submit
 * answer. The resume path skips building and posting and polls a task id given on the command
 * line. runCalibrateSubmit reads wait, out, request-file, resume, task-id, poll-interval and
 * timeout, which this file does not declare; the sixteen body flags come from
 * addCalibrateSubmitFlags. overlayCalibrateFlags is used after the request file is read, so set
 * flags take precedence.
 */
#include "commands/zlt/brief_submit.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>

#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "cliutil/print.h"
#include "commands/zlt/async.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/poll.h"
#include "commands/zlt/request_body.h"
#include "commands/zlt/result_out.h"
#include "commands/zlt/run_line.h"
#include "commands/zlt/task_file.h"
#include "errors/errors.h"
#include "files/files.h"
#include "json/json.h"

namespace tovi::zlt {
namespace {

// Sixteen rows; here the client token is spelled out as a text row.
constexpr auto kBriefFlags = whenSet(std::to_array<Param>({
    intListParam("reference-games", "reference_games", "Reference game Steam app IDs (repeatable)"),
    textParam("gdd-context", "gdd_context", "", "GDD full text"),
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
    textParam("client-token", "client_token", "", "Audit identifier"),
}));

// The body's member as JSON; nullopt when it is absent.
std::optional<json::Document> member(const client::Body& body, const std::string& key) {
  // An absent key gives nullopt; present text is parsed as JSON.
  const std::string* raw = body.raw(key);
  if (raw == nullptr) return std::nullopt;
  return json::parse(*raw);
}

// "reference_games" is a list holding at least one number.
bool hasReferenceGames(const client::Body& body) {
  // A scalar or a list without numbers fails, for example ["x"].
  const auto games = member(body, "reference_games");
  if (!games || !games->root().isArray()) return false;
  for (const json::Value& item : games->root().items()) {
    if (item.isNumber()) return true;
  }
  return false;
}

// "gdd_context" is present and not the empty text; any other kind of value passes.
bool hasGDDContext(const client::Body& body) {
  const auto context = member(body, "gdd_context");
  // Only an empty string fails; null or a number passes.
  return context && !(context->root().isString() && context->root().asString().empty());
}

// The answer's "task_id"; 0 when it has none or does not decode.
std::int64_t submittedTaskID(const std::string& answer) {
  // A decode failure becomes 0, so an answer without a task id still reaches the print-or-write
  // branch instead of throwing.
  try {
    return decodeSubmitAnswer(answer).taskID;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void addCalibrateSubmitFlags(cli::Command& cmd) { cliutil::declareParams(cmd, kBriefFlags); }

void overlayCalibrateFlags(const cli::Command& cmd, client::Body& body) {
  cliutil::applyParams(body, cmd, kBriefFlags);
  overlayResponseLanguage(body, cmd);
}

void runCalibrateSubmit(cli::Command& cmd, const std::vector<std::string>&) {
  const bool wait = cmd.getBool("wait");
  const std::string out = cmd.getString("out");
  const std::string requestFile = cmd.getString("request-file");
  // Shared by resume and a fresh submit: it polls /brief/<id> with the interval and timeout flags,
  // builds a resume hint from the id and out, then writes the result.
  const auto waitAndDeliver = [&](std::int64_t id) {
    const std::string answer = pollResultPayload(cmd, fmt::format("/brief/{}", id), cmd.getDuration("poll-interval"),
                                                 cmd.getInt64("timeout"), resumeHint(cmd, id, out));
    writeResultOut(cmd, answer, out);
  };

  if (cmd.getBool("resume")) {
    const std::int64_t taskID = cmd.getInt64("task-id");
    // A missing or non-positive id is rejected before any polling starts.
    if (taskID <= 0) throw errors::Error("--task-id is required with --resume");
    if (!wait) throw errors::Error("--resume requires --wait (without it resume is a silent no-op); add --wait");
    writeRunLine(fmt::format("resuming task_id={}", taskID));
    waitAndDeliver(taskID);
    return;
  }

  // Without --request-file the body starts empty.
  client::Body body = requestFile.empty() ? client::Body() : readRequestFile(requestFile);
  overlayCalibrateFlags(cmd, body);
  // Either source is enough: a flag value or a reference_games list in the body that holds a
  // number.
  if (cmd.getIntList("reference-games").empty() && !hasReferenceGames(body)) {
    throw errors::Error("at least one --reference-games is required (or in --request-file)");
  }
  if (cmd.getString("gdd-context").empty() && !hasGDDContext(body)) {
    throw errors::Error("--gdd-context is required (or in --request-file)");
  }

  // This client's default timeout covers only the submit post; polling uses --timeout.
  const client::Client c = cliutil::getClientWithTimeout(cmd, cliutil::kDefaultTimeout);
  const std::string answer(client::unwrapData(c.post(std::string(kPanelPrefix) + "/brief", body)));
  const std::int64_t taskID = submittedTaskID(answer);
  // A task id is reported and recorded only when the answer carried one above 0.
  if (taskID > 0) {
    writeRunLine(fmt::format("submitted task_id={}", taskID));
    writeTaskJSON(out, taskID, requestFile);
  }
  // With wait and a valid id it polls; without wait and with --out it saves the raw answer; every
  // other case prints, including wait when no id came back.
  if (wait && taskID > 0) {
    waitAndDeliver(taskID);
  } else if (!wait && !out.empty()) {
    // Written silently, and a failed write reports the system's error as it is.
    makeResultDir(out);
    // Saved with mode 0644 after creating out's folder.
    files::replaceFile(out, answer, 0644);
  } else {
    cliutil::printResult(answer, cmd);
  }
}

}  // namespace tovi::zlt
