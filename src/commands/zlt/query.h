// The query group: pool overview, one profile, profile search and Layer-1 dimension statistics.
#pragma once

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"

namespace tovi::commands::zlt {

// query stats, profile-detail, profile-search and dimension-stats.
void addQueryCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& query);

}  // namespace tovi::commands::zlt
