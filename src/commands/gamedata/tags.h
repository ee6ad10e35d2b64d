// The tags command group: aggregated game metrics by tag.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newTagsCommand();

}  // namespace tovi::commands
