// The profile command group: add, list, set-default and remove named API keys.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::profile {

// The group's commands read and write config.yaml in the context's config folder.
std::unique_ptr<cli::Command> newProfileCommand(const cliutil::Context& context);

}  // namespace tovi::commands::profile
