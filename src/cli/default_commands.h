// The commands every root with subcommands gets: help, completion and the completion callback.
#pragma once

#include "cli/command.h"

namespace tovi::cli {

// Adds the built-in help, completion and hidden __complete commands to a root that has
// subcommands, unless present. execute calls it; so must whoever documents the tree.
void addDefaultCommands(Command& root);

}  // namespace tovi::cli
