// The auth command group.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::account {

std::unique_ptr<cli::Command> newAuthCommand(const cliutil::Context& context);

}  // namespace tovi::commands::account
