// The analytics command group: the team's financial and wishlist analytics.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newAnalyticsCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
