// The analytics command group: the team's financial and wishlist analytics.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newAnalyticsCommand();

}  // namespace tovi::commands
