// The auth command group.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newAuthCommand();

}  // namespace tovi::commands
