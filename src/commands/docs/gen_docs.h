// The hidden gen-docs command: a Markdown page per visible command, stale generated pages pruned.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::docs {

std::unique_ptr<cli::Command> newGenDocsCommand(const cliutil::Context& context);

}  // namespace tovi::commands::docs
