// One run of the program on a context: the command tree executed, the final error printed.
#pragma once

#include <string>
#include <vector>

#include "cliutil/context.h"

namespace tovi::root {

// Builds the tree, executes the words (without the program name) and returns the exit status;
// a failure is printed once as "Error: <text>" on the context's error stream, with the status of
// the first error in its chain that carries one, else 1. The context serves this one run: when
// the command has ended, its errLock is closed to writers that outlive it.
int runCommandLine(cliutil::Context& context, const std::vector<std::string>& args);

}  // namespace tovi::root
