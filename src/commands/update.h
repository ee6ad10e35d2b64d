// The update command group: checking for a newer release and installing it.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"
#include "commands/release.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newUpdateCommand();

// The running version: the root command's version text.
const std::string& currentVersion(const cli::Command& command);

// The latest release for the update commands; "failed to check for updates: ..." when it cannot be read.
CliRelease latestRelease(const cli::Command& command);

}  // namespace tovi::commands
