/*
 * Makes group commands: commands that take no positional arguments and whose run handler writes
 * the command's help text on its own output stream.
 */
#include "cliutil/group.h"

#include <ostream>

#include "cli/args.h"
#include "cli/help.h"

namespace tovi::cliutil {

void groupHelp(cli::Command& command, const std::vector<std::string>&) { command.out() << cli::helpText(command); }

std::unique_ptr<cli::Command> newGroup(const GroupDecl& decl) {
  // The declaration's views are copied into strings here, so the GroupDecl need not outlive the
  // command.
  auto group =
      std::make_unique<cli::Command>(std::string(decl.use), std::string(decl.shortHelp), std::string(decl.longHelp));
  group->groupID = decl.helpGroup;
  group->args = cli::noArgs();
  group->run = groupHelp;
  return group;
}

}  // namespace tovi::cliutil
