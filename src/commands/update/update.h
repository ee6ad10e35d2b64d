// The update command group: checking for a newer release and installing it.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::update {

std::unique_ptr<cli::Command> newUpdateCommand(const cliutil::Context& context);

}  // namespace tovi::commands::update
