// Group commands: commands that only hold subcommands and print their help when run bare.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace tovi::cliutil {

struct GroupDecl {
  std::string_view use;
  std::string_view shortHelp;
  std::string_view helpGroup;  // the parent's help group; empty for none
  std::string_view longHelp;
};

// The run handler of every group command: its help on the command's output stream.
void groupHelp(cli::Command& command, const std::vector<std::string>& args);

// A group command from its declaration: it accepts no arguments and prints its help when run bare.
std::unique_ptr<cli::Command> newGroup(const GroupDecl& decl);

}  // namespace tovi::cliutil
