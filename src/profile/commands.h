// The profile command group: add, list, set-default and remove named API keys.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::profile {

std::unique_ptr<cli::Command> newProfileCommand();

}  // namespace tovi::profile
