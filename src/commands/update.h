// The update command group: checking for a newer release and installing it.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newUpdateCommand();

// The running version: the root command's version text.
const std::string& currentVersion(const cli::Command& command);

}  // namespace tovi::commands
