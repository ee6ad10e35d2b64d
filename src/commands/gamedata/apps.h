// The apps command group: game details, localized texts, time series, lists and searches.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newAppsCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
