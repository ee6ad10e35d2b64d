// The demos command group: Steam demos queried like games.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newDemosCommand();

}  // namespace tovi::commands
