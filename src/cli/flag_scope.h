// Which flags apply to a command: its own, the inherited ones and the built-in ones.
#pragma once

#include <vector>

#include "cli/command.h"

namespace tovi::cli {

// The command's local and own persistent flags.
std::vector<const Flag*> ownFlags(const Command& command);
// The ancestors' persistent flags that no nearer flag of the same name shadows.
std::vector<const Flag*> inheritedFlags(const Command& command);
// What every command has beyond its declarations: --help/-h, and --version on a root with
// a version; a declared flag of the same name or shorthand wins.
FlagSet builtinFlags(const Command& command);

}  // namespace tovi::cli
