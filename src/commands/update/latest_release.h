// What both update commands read first: the running version and the latest release.
#pragma once

#include <string>

#include "cli/command.h"
#include "commands/update/release.h"

namespace tovi::commands {

// The running version: the root command's version text.
const std::string& currentVersion(const cli::Command& command);

// The latest release for the update commands; "failed to check for updates: ..." when it cannot be read.
CliRelease latestRelease(const cli::Command& command);

}  // namespace tovi::commands
