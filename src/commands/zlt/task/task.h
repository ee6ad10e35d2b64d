// The driver of the panel's tasks: the submit command of a kind, which submits or resumes a task,
// waits for it and delivers its result, and the kind's "result <task_id>" command.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/task_kind.h"

namespace tovi::commands::zlt::task {

// Makes a submit command of the kind: declares its task flags (--wait, --poll-interval, --out,
// --resume, --task-id, and the kind's --timeout and --request-file) and makes the driver its run
// handler; returns its options, for the command's own flags to bind into (ask's fan-out). The
// context and the panel options must outlive the command. The driver, with --resume, waits for
// --task-id; otherwise it submits the kind's body to kPanelPrefix + path and, with --wait and a
// task id, waits for the task; the result (or the submit answer) is delivered as the kind says.
TaskOptions& addAsyncTask(const cliutil::Context& context, const PanelOptions& panel, cli::Command& cmd,
                          const TaskKind& kind);

// The "result <task_id>" command of the kind's tasks: one fetch, or with --wait a bounded wait
// whose deadline message suggests a longer --timeout.
std::unique_ptr<cli::Command> newTaskResultCmd(const cliutil::Context& context, const PanelOptions& panel,
                                               std::string use, std::string shortHelp, std::string longHelp,
                                               const TaskKind& kind);

}  // namespace tovi::commands::zlt::task
