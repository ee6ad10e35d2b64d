// The taxonomy group: the service's taxonomy version and its local cache.
#pragma once

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::zlt {

// taxonomy version and sync.
void addTaxonomyCommands(const cliutil::Context& context, cli::Command& taxonomy);

}  // namespace tovi::commands::zlt
