// Shell completion: the completion command with its scripts, and the hidden callback they use.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace tovi::cli {

// The word that names the hidden callback: "<program> __complete <words...>".
inline constexpr std::string_view kCompleteCommandName = "__complete";

// The completion script of one shell (bash, zsh, fish, powershell) for a program of that name; every script asks the
// program itself for candidates through the callback.
std::string completionScript(std::string_view shell, std::string_view program);

// Candidates for the last of the words typed after the program name (an empty last word
// completes a new one): subcommand names, or "--" flag names when the word starts with "-".
std::vector<std::string> completionCandidates(Command& root, const std::vector<std::string>& words);

std::unique_ptr<Command> newCompletionCommand();
std::unique_ptr<Command> newCompleteCommand();

}  // namespace tovi::cli
