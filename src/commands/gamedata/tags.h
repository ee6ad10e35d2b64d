// The tags command group: aggregated game metrics by tag.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newTagsCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
