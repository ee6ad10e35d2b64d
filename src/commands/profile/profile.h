// The profile command group: add, list, set-default and remove named API keys.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"

namespace tovi::commands {

// The group's commands read and write config.yaml in configDir.
std::unique_ptr<cli::Command> newProfileCommand(const std::string& configDir);

}  // namespace tovi::commands
