// The "[ZLT_RUN] ..." lines of a panel task on the terminal: its phases, its progress, its
// fan-out and the files it wrote.
#pragma once

#include <string_view>

#include "cliutil/context.h"

namespace tovi::commands::zlt::task {

// Writes "[ZLT_RUN] <text>\n" on the context's error stream in a single write, so that lines of
// concurrent tasks never mix.
void writeRunLine(const cliutil::Context& context, std::string_view text);

}  // namespace tovi::commands::zlt::task
