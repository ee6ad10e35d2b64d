// One run of the program on a context: the command tree executed, the final error printed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::root {

// Builds the tree into `tree`, executes the words (without the program name) and returns the
// exit status; a failure is printed once as "Error: <text>" on the context's error stream, with
// the status of the first error in its chain that carries one, else 1. The context serves this
// one run: when the command has ended, its errLock is closed to writers that outlive it. The tree
// stays with the caller, which may leave it to the end of the process.
int runCommandLine(cliutil::Context& context, const std::vector<std::string>& args,
                   std::unique_ptr<cli::Command>& tree);

// The same on a tree of its own, freed before it returns.
int runCommandLine(cliutil::Context& context, const std::vector<std::string>& args);

}  // namespace tovi::root
