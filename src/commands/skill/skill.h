// The skill command group: listing and installing the agent skills built into the program.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::skill {

// "skill" with "list" and "install"; the root gives it its help group.
// Installing for an agent writes under the context's home folder (empty: not defined).
std::unique_ptr<cli::Command> newSkillCommand(const cliutil::Context& context);

}  // namespace tovi::commands::skill
