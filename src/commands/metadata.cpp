/*
 * Makes the meta group from its spec; as built here, it has no leaves of its own.
 */
#include "commands/metadata.h"

#include "commands/groups.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newMetaCommand() { return newGroup(kMetaGroup); }

}  // namespace tovi::commands
