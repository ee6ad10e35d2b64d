#include "commands/reviews.h"

#include "commands/groups.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newReviewsCommand() { return newGroup(kReviewsGroup); }

}  // namespace tovi::commands
