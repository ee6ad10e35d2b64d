// The zlt command group: the research panel's tasks, sessions, queries and taxonomy.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::zlt {

// The zlt group with its persistent --response-language, its eight sub-groups and their leaves.
std::unique_ptr<cli::Command> newZltCommand(const cliutil::Context& context);

}  // namespace tovi::zlt
