/*
 * Builds the analytics group from its shared declaration alone, with no subcommands.
 */
#include "commands/analytics.h"

#include "commands/groups.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newAnalyticsCommand() { return newGroup(kAnalyticsGroup); }

}  // namespace tovi::commands
