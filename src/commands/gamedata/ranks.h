// The ranks command group: Steam leaderboards.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newRanksCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
