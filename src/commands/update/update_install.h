// `update install`: replaces the program with the latest release, or installs it into a folder.
#pragma once

#include <memory>
#include <optional>

#include "cli/command.h"
#include "cliutil/context.h"
#include "commands/update/release.h"

namespace tovi::commands::update {

// The command with its --dry-run and --dir flags.
std::unique_ptr<cli::Command> newUpdateInstallCommand(const cliutil::Context& context);

// The release file for this platform: the archive if the release has one, else the program.
std::optional<CliReleaseAsset> bestAsset(const CliRelease& release);

}  // namespace tovi::commands::update
