/*
 * Makes a group command: it takes no positional arguments and, when run, prints its own help.
 */
#include "commands/groups.h"

#include <ostream>

namespace tovi::commands {

void groupHelp(cli::Command& command, const std::vector<std::string>&) { command.out() << cli::helpText(command); }

std::unique_ptr<cli::Command> newGroup(const GroupSpec& spec) {
  auto group = std::make_unique<cli::Command>(std::string(spec.use), std::string(spec.shortHelp),
                                              std::string(spec.longHelp));
  group->groupID = spec.helpGroup;
  // A group rejects any positional word, so an unknown subcommand name is not silently ignored.
  group->args = cli::noArgs();
  // Running the group itself, without a subcommand, writes its help text to the command's output.
  group->run = groupHelp;
  return group;
}

}  // namespace tovi::commands
