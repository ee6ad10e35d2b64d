// Where each panel group file attaches its leaves; newZltCommand calls these in order.
#pragma once

#include "cli/command.h"

namespace tovi::zlt {

// tasks cancel.
void addTasksCommands(cli::Command& tasks);

}  // namespace tovi::zlt
