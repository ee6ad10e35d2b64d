// Names close to a mistyped command word, for "Did you mean this?".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace tovi::cli {

// Visible subcommands of parent whose name lies within two edits of typed or starts with it;
// sorted by name.
std::vector<std::string> suggestionsFor(const Command& parent, std::string_view typed);

}  // namespace tovi::cli
