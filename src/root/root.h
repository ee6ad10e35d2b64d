// The root command of the program: global flags, help groups, the pre-run hook, the top-level commands.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::root {

// The build's version text.
extern const std::string Version;

// The whole command tree, ready to execute; every command reaches the context, which must
// outlive the tree.
std::unique_ptr<cli::Command> newRootCommand(cliutil::Context& context);

}  // namespace tovi::root
