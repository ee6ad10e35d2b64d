/*
 * Builds a bare auth group with no subcommands, filed under the config group.
 */
#include "commands/auth.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newAuthCommand() {
  auto group = std::make_unique<cli::Command>(" browser login that stores a key as a profile", "auth:Authenticate with Quillmere AI");
  group->groupID = "config";
  return group;
}

}  // namespace tovi::commands
