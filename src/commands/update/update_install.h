// `update install`: replaces the program with the latest release, or installs it into a folder.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::update {

// The command with its --dry-run and --dir flags.
std::unique_ptr<cli::Command> newUpdateInstallCommand(const cliutil::Context& context);

}  // namespace tovi::commands::update
