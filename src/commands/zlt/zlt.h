// The zlt command group: the research panel's tasks, sessions, queries and taxonomy.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"

namespace tovi::commands::zlt {

// The zlt group with its persistent --response-language, its eight sub-groups and their leaves.
std::unique_ptr<cli::Command> newZltCommand(const cliutil::Context& context);
// The same on options of the caller's, which its leaves read and which must outlive the group.
std::unique_ptr<cli::Command> newZltCommand(const cliutil::Context& context, task::PanelOptions& panel);

}  // namespace tovi::commands::zlt
