#include "commands/ranks.h"

#include "commands/groups.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newRanksCommand() { return newGroup(kRanksGroup); }

}  // namespace tovi::commands
