// The hidden gen-docs command: a Markdown page per visible command, stale generated pages pruned.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newGenDocsCommand();

}  // namespace tovi::commands
