#include "commands/creators.h"

#include "commands/groups.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newCreatorsCommand() { return newGroup(kCreatorsGroup); }
std::unique_ptr<cli::Command> newDevelopersCommand() { return newGroup(kDevelopersGroup); }
std::unique_ptr<cli::Command> newPublishersCommand() { return newGroup(kPublishersGroup); }

}  // namespace tovi::commands
