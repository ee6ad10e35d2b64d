// The skill command group: listing and installing the agent skills built into the program.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"

namespace tovi::commands {

// "skill" with "list" and "install"; the root gives it its help group.
// Installing for an agent writes under homeDir (empty: not defined).
std::unique_ptr<cli::Command> newSkillCommand(const std::string& homeDir);

}  // namespace tovi::commands
