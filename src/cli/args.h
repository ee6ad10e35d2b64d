// The checks of a command's positional arguments.
#pragma once

#include "cli/command.h"

namespace tovi::cli {

// None: a word there is an unknown command.
ArgsCheck noArgs();
ArgsCheck exactArgs(int n);
ArgsCheck maximumNArgs(int n);

}  // namespace tovi::cli
