// Where each panel group file attaches its leaves; newZltCommand calls these in order.
#pragma once

#include "cli/command.h"

namespace tovi::zlt {

// ask submit, result and sample.
void addAskCommands(cli::Command& ask);
// session fanout, after the other session leaves.
void addSessionFanoutCommand(cli::Command& session);
// tasks cancel.
void addTasksCommands(cli::Command& tasks);

}  // namespace tovi::zlt
