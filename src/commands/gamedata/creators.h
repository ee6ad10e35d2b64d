// The creators, developers and publishers command groups.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newCreatorsCommand(const cliutil::Context& context);
std::unique_ptr<cli::Command> newDevelopersCommand(const cliutil::Context& context);
std::unique_ptr<cli::Command> newPublishersCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
