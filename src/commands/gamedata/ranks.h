// The ranks command group: Steam leaderboards.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newRanksCommand();

}  // namespace tovi::commands
