// Usage lines and flag listings, shared by the help text and the Markdown pages.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace tovi::cli {

// "tovi-cli apps get <appid> [flags]".
std::string useLine(const Command& command);

// The command's own flags with the built-in ones, and the inherited flags: one line per flag,
// sorted by name, each ending with a newline ("  -o, --output string   Output format (default
// \"table\")").
std::string localFlagUsages(const Command& command);
std::string inheritedFlagUsages(const Command& command);

// The children that help and pages list.
std::vector<const Command*> visibleCommands(const Command& command);

}  // namespace tovi::cli
