// The hidden gen-docs command: a Markdown page per visible command, stale generated pages pruned.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tovi::root {

std::unique_ptr<cli::Command> newGenDocsCommand();

}  // namespace tovi::root
