// Splitting a command line into the command it names, its flag values and its arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace tovi::cli {

struct CommandLine {
  Command* command = nullptr;
  std::vector<std::string> args;  // positional arguments
  bool helpRequested = false;
  bool versionRequested = false;
};

// The command that the leading non-flag words name, walking down from root; flags may stand
// among the words, and those known on the way that take a value skip their value word.
struct Walk {
  Command* command = nullptr;
  std::vector<size_t> nameIndices;  // positions of the words that named commands
  std::optional<size_t> stoppedAt;  // the first non-flag word that named no subcommand
};
// The flag that takes the word after a flag word ("--limit", "-l", "-vl") as its value; none
// when the word needs no value word (unknown flags count as switches).
const Flag* flagTakingNextWord(const Command& command, std::string_view word);

Walk walkToCommand(Command& root, const std::vector<std::string>& words);

// Finds the command and applies its flags (own and inherited) from the words. Throws for an
// unknown top-level command, an unknown flag, a missing or a bad flag value.
CommandLine parseCommandLine(Command& root, const std::vector<std::string>& words);

}  // namespace tovi::cli
