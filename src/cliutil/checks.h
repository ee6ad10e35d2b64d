// Checks of number flags that every command group shares.
#pragma once

#include <cstdint>
#include <string_view>

#include "cli/command.h"

namespace tovi::cliutil {

// "--<flag> must be in [lo, hi], got <value>"; a flag the user did not set always passes.
void checkIntRange(const cli::Command& command, std::string_view flag, std::int64_t lowest, std::int64_t highest);
// "--<flag> must be >= <min>, got <value>"; a flag the user did not set always passes.
void checkIntMin(const cli::Command& command, std::string_view flag, std::int64_t minimum);

}  // namespace tovi::cliutil
