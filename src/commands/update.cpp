/*
 * Builds a bare update command group under the config help group, with no subcommands attached.
 */
#include "commands/update.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newUpdateCommand() {
  auto group = std::make_unique<cli::Command>(" release check and in-place install", "update:Check and install tovi-cli updates");
  group->groupID = "config";
  return group;
}

}  // namespace tovi::commands
