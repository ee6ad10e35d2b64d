#include "commands/demos.h"

#include "commands/groups.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newDemosCommand() { return newGroup(kDemosGroup); }

}  // namespace tovi::commands
