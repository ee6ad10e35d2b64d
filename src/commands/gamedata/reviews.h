// The reviews command group: user reviews of a game.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newReviewsCommand();

}  // namespace tovi::commands
