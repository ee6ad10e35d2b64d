// The tasks group: operations on the shared store of async tasks.
#include "commands/zlt/tasks.h"

#include "cli/args.h"
#include "commands/zlt/panel.h"

namespace tovi::commands::zlt {
namespace {

// The long help of tasks cancel: a pending task costs nothing to cancel, but model calls already
// running are still billed.
constexpr const char* kCancelLong =
    "Cooperatively cancel a running async task. MCP: zlt_task_cancel\n"
    "\n"
    "A pending task that has not started yet is cancelled at no cost. A running task\n"
    "receives a cancel signal and stops at its next checkpoint; model calls already in\n"
    "flight still complete and are still billed.";

}  // namespace

// Adds the single cancel leaf. The lambda captures panel by reference, so panel must outlive the
// command tree.
void addTasksCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& tasks) {
  addPanelLeaf<cliutil::RawAnswer>(
      context, tasks,
      {"cancel <task_id>", "Request cancellation of an async task", kCancelLong, cli::exactArgs(1),
       whenSet({clientTokenParam()})},
      [&panel](const cli::Command&, const Args& args) {
        // Builds a DELETE to the prefix plus /tasks/ and the id from pathArg. The response
        // language is read from panel each time the command runs, not when it is registered.
        return Request::del(std::string(task::kPanelPrefix) + "/tasks/" + pathArg("task_id", args[0]))
            .set("response_language", panel.language());
      });
}

}  // namespace tovi::commands::zlt
