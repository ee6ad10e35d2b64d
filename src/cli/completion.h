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

// What the callback prints, as its only line, for the value of a flag that takes a file or a
// folder: the scripts then offer the shell's own file or folder names.
inline constexpr std::string_view kFileValue = ":file";
inline constexpr std::string_view kFolderValue = ":folder";

// The completion script of one shell (bash, zsh, fish, powershell) for a program of that name; every script asks the
// program itself for candidates through the callback.
std::string completionScript(std::string_view shell, std::string_view program);

// Candidates for the last of the words typed after the program name (an empty last word
// completes a new one): subcommand names, "--" flag names when the word starts with "-", or the
// path marker when it is the value of a flag that takes a file or folder.
std::vector<std::string> completionCandidates(Command& root, const std::vector<std::string>& words);

std::unique_ptr<Command> newCompletionCommand();
std::unique_ptr<Command> newCompleteCommand();

}  // namespace tovi::cli
