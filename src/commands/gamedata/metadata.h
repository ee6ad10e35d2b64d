// The meta command group: categories, genres, tags and languages.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newMetaCommand();

}  // namespace tovi::commands
