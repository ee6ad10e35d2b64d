// The tasks group: cancelling a running task.
#pragma once

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"

namespace tovi::commands::zlt {

// tasks cancel.
void addTasksCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& tasks);

}  // namespace tovi::commands::zlt
