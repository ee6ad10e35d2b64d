// Checks of number flags that every command group shares.
#pragma once

#include <cstdint>
#include <string_view>

#include "cli/flags.h"

namespace tovi::cliutil {

// "--<flag> must be in [lo, hi], got <value>"; a value the user did not set always passes.
void checkIntRange(std::string_view flag, const cli::Tracked<std::int64_t>& value, std::int64_t lowest,
                   std::int64_t highest);
// "--<flag> must be >= <min>, got <value>"; a value the user did not set always passes.
void checkIntMin(std::string_view flag, const cli::Tracked<std::int64_t>& value, std::int64_t minimum);

}  // namespace tovi::cliutil
