// The help text of a command.
#pragma once

#include <string>

#include "cli/command.h"

namespace tovi::cli {

// The generated help of a command, ending with a newline.
std::string helpText(const Command& command);

}  // namespace tovi::cli
