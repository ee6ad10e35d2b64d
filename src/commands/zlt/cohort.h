// The cohort group: the lattice of player cohorts within a scope.
#pragma once

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"

namespace tovi::commands::zlt {

// cohort lattice.
void addCohortCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& cohort);

}  // namespace tovi::commands::zlt
