// The update command group: checking for a newer release and installing it.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/release.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newUpdateCommand(const cliutil::Context& context);

// The latest release for the update commands; "failed to check for updates: ..." when it cannot be read.
CliRelease latestRelease(const cliutil::Context& context);

}  // namespace tovi::commands
