// The brief group: the Olvenar Brief (submit and result) and mirror discovery (an async task).
#include <array>
#include <chrono>

#include "commands/zlt/async.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/param_task.h"
#include "commands/zlt/brief_submit.h"
#include "commands/zlt/leaves.h"

namespace tovi::zlt {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSubmitLong = "Submit Olvenar Brief diagnostic. Returns task_id immediately. MCP: zlt_brief";

constexpr const char* kResultLong =
    "Get the full Olvenar Brief via long-poll GET (the result is a superset of the old status snapshot). With "
    "--wait, polls until complete. MCP: zlt_brief_get";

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

constexpr auto kMirrorFlags = whenSet(std::to_array<Param>({
    textParam("gdd-context", "gdd_context", "", "GDD full text"),
    textParam("gdd-name", "gdd_name", "(unknown GDD)", "GDD name"),
    textArrayParam("questions", "questions",
                  "Questions for personas — repeat --questions per question. Literal value; commas are NOT split."),
    intParam("n", "n", 40, "Random sample size"),
    textParam("source", "source", "steam_review", "Source platform"),
    textParam("model-tag", "model_tag", "zlt-2606", "Model tag"),
    floatParam("real-user-threshold", "real_user_threshold", 7, "Personal score threshold"),
    textParam("model", "model", "gemini-flash", "LLM model"),
    textParam("client-token", "client_token", "", "Audit identifier"),
}));

void runMirror(cli::Command& cmd, const std::vector<std::string>&) {
  runParamTask(cmd, kMirrorFlags, "gdd-context", "/brief/mirror");
}

}  // namespace

void addBriefCommands(cli::Command& brief) {
  auto submit = std::make_unique<cli::Command>("submit", "Submit brief task (async)", kSubmitLong);
  addCalibrateSubmitFlags(*submit);
  submit->flags()
      .addBool("wait", '\0', false, "Poll until task completes")
      .addDuration("poll-interval", '\0', 15s, "Poll interval when --wait")
      .addInt("timeout", '\0', 3600, "Overall client-side deadline in seconds for the submit+poll cycle")
      .addBool("resume", '\0', false, "Resume mode — skip submit, attach to existing --task-id")
      .addInt("task-id", '\0', 0, "Task ID for resume mode")
      .addText("request-file", '\0', "", "JSON file with submit args (keys map 1:1 to API body)")
      .addText("out", '\0', "", "Path to write final result JSON (default: stdout)");
  submit->run = runCalibrateSubmit;
  brief.addCommand(std::move(submit));

  brief.addCommand(newTaskResultCmd("result <task_id>", "Fetch Olvenar Brief results", kResultLong, "/brief"));

  auto mirror = std::make_unique<cli::Command>(
      "mirror", "Mirror discovery — find natural GDD attractors (async submit → long-poll)", kMirrorLong);
  cliutil::declareParams(*mirror, kMirrorFlags);
  addAsyncTaskFlags(*mirror, 1800);
  mirror->run = runMirror;
  brief.addCommand(std::move(mirror));

  brief.addCommand(newTaskResultCmd("mirror-result <task_id>", "Fetch mirror discovery results", kMirrorResultLong,
                                    "/brief/mirror"));
}

}  // namespace tovi::zlt
