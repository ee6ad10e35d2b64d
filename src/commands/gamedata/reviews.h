// The reviews command group: user reviews of a game.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newReviewsCommand(const cliutil::Context& context);

}  // namespace tovi::commands::gamedata
