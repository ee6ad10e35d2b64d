// The apps command group: game details, localized texts, time series, lists and searches.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newAppsCommand();

}  // namespace tovi::commands
