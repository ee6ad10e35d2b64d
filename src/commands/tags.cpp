/*
 * Builds the tags command group from its shared declaration, kTagsGroup.
 */
#include "commands/tags.h"

#include "commands/groups.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newTagsCommand() { return newGroup(kTagsGroup); }

}  // namespace tovi::commands
