// The creators, developers and publishers command groups.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newCreatorsCommand();
std::unique_ptr<cli::Command> newDevelopersCommand();
std::unique_ptr<cli::Command> newPublishersCommand();

}  // namespace tovi::commands
