// The update command group: checking for a newer release and installing it.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newUpdateCommand();

}  // namespace tovi::commands
