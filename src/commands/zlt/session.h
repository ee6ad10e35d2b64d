// The session group: past sessions, one player's feedback, and every player's feedback fetched
// into a folder.
#pragma once

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"

namespace tovi::commands::zlt {

// session list, detail and feedback.
void addSessionCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& session);
// session fanout, after the other session leaves.
void addSessionFanoutCommand(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& session);

}  // namespace tovi::commands::zlt
