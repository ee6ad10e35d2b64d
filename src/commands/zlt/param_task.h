// Panel tasks whose body is their parameter table (audit, mirror discovery).
#pragma once

#include <span>
#include <string_view>

#include "cli/command.h"
#include "cliutil/param.h"

namespace tovi::zlt {

// The run handler of such a task: unless resuming, the text flag `required` must be non-empty
// ("--<required> is required"); the rows the user set, with the response language, are submitted
// to `path` and polled under `path` (runAsyncZLTTask).
void runParamTask(const cli::Command& cmd, std::span<const cliutil::Param> params, std::string_view required,
                  std::string_view path);

}  // namespace tovi::zlt
