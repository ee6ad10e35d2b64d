// The skill command group: listing and installing the agent skills built into the program.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::skill {

// "skill" with "list" and "install"; the root gives it its help group.
std::unique_ptr<cli::Command> newSkillCommand();

}  // namespace tovi::skill
