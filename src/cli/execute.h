// Running a command line on a tree of commands.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace tovi::cli {

// Parses args (without the program name), finds the command and runs it. Throws on every
// error; prints nothing but help, version and completion output.
void execute(Command& root, const std::vector<std::string>& args);

}  // namespace tovi::cli
