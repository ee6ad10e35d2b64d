// Shell completion: the completion command with its scripts, and the hidden callback they use.
#pragma once

#include <memory>
#include <string_view>

#include "cli/command.h"

namespace tovi::cli {

// The word that names the hidden callback: "<program> __complete <words...>".
inline constexpr std::string_view kCompleteCommandName = "__complete";

// The completion command, whose subcommands print the completion script of one shell (bash, zsh,
// fish, powershell); every script asks the program itself for candidates through the callback.
std::unique_ptr<Command> newCompletionCommand();
// The callback, which prints the candidates for the last of the words typed after the program
// name, one a line.
std::unique_ptr<Command> newCompleteCommand();

}  // namespace tovi::cli
