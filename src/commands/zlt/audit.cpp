// The audit group: the GDD blind-spot audit, submitted and long-polled as an async task.
#include "commands/zlt/audit.h"

#include <array>

#include "commands/zlt/panel.h"
#include "commands/zlt/task/task.h"

namespace tovi::commands::zlt {
namespace {

// The long help of audit run names 'zlt audit result', so that command's name in addAuditCommands
// must stay in step with this text.
constexpr const char* kRunLong =
    "Analyze GDD coverage against design dimension checklist. Optionally auto-ask blind spots. MCP: zlt_audit\n"
    "\n"
    "The audit submit is asynchronous: it returns a task_id, and the report is fetched by\n"
    "the task's GET. This command submits and long-polls until the report is done, so it\n"
    "still hands back a finished report. --wait=false submits only; collect the report\n"
    "later with 'zlt audit result <task_id>'.";

constexpr const char* kResultLong =
    "Get the finished audit report via long-poll GET. With --wait, polls until complete. MCP: zlt_audit_get";

// A named constant because auditBody passes this row to paramTaskBody on its own, as well as
// inside the full table.
constexpr Param kGDDTextParam = textParam("gdd-text", "gdd_text", "", "GDD full text");

// One table both declares the run flags and builds the body, so a row added here reaches both.
auto auditFlags() {
  return whenSet(std::to_array<Param>({
      kGDDTextParam,
      textParam("model", "model", "gemini-flash", "Audit LLM model"),
      textParam("category-filter", "category_filter", "design", "Category: design/technical/art_ui/business/all"),
      boolParam("auto-ask", "auto_ask", false, "Auto-trigger focus group on blind spots"),
      intParam("top-blindspots", "top_blindspots", 3, "Number of blind spots to auto-ask"),
      intParam("ask-sample-size", "ask_sample_size", 15, "Auto-ask sample size"),
      textParam("ask-model", "ask_model", "gemini-flash", "Auto-ask LLM model"),
      textParam("ask-source", "ask_source", "", "Auto-ask source platform"),
      textParam("ask-model-tag", "ask_model_tag", "", "Auto-ask model tag"),
      intListParam("target-tags", "target_tags", "Target Steam tag IDs"),
      textParam("response-mode", "response_mode", "", "Response mode"),
      clientTokenParam(),
  }));
}

}  // namespace

// Reads the run's parsed rows against the same table that addAuditCommands declared on the run
// command.
client::Body auditBody(const task::TaskRun& run) {
  return paramTaskBody(run.rows, run.panel, auditFlags(), kGDDTextParam);
}

void addAuditCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& audit,
                      const task::TaskKind& kind) {
  // The flags are declared on run first, and then addAsyncTask attaches the submit-and-long-poll
  // handling for this task kind.
  auto run = std::make_unique<cli::Command>("run", "Run GDD blind-spot audit (async submit → long-poll)", kRunLong);
  cliutil::declareParams(*run, auditFlags());
  task::addAsyncTask(context, panel, *run, kind);
  audit.addCommand(std::move(run));

  // result is built with the same kind as run, so it fetches the reports that run submits.
  audit.addCommand(
      task::newTaskResultCmd(context, panel, "result <task_id>", "Fetch GDD audit report", kResultLong, kind));
}

}  // namespace tovi::commands::zlt
