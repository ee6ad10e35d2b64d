// The meta command group: categories, genres, tags and languages.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newMetaCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
