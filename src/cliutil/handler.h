// Run handlers that get the context, their command's parsed options and the positional
// arguments, not the Command to read flags from by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::cliutil {

using Args = std::vector<std::string>;

template <class Options>
using OptionsRunFn = void (*)(const Context&, const Options&, const Args&);

// Makes the command's options and sets its run handler to `run` on them; returns the options,
// for the command's flags to bind into. The context must outlive the command.
template <class Options>
Options& runWithOptions(cli::Command& command, const Context& context, OptionsRunFn<Options> run) {
  auto options = std::make_shared<Options>();
  command.run = [&context, options, run](cli::Command&, const Args& args) { run(context, *options, args); };
  return *options;
}

}  // namespace tovi::cliutil
