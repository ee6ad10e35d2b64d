// What both update commands read first: the latest release.
#pragma once

#include "cliutil/context.h"
#include "commands/update/release.h"

namespace tovi::commands::update {

// The latest release for the update commands; "failed to check for updates: ..." when it cannot be read.
CliRelease latestRelease(const cliutil::Context& context);

}  // namespace tovi::commands::update
