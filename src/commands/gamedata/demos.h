// The demos command group: Steam demos queried like games.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newDemosCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
