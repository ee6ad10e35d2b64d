// The error a print ends with when memory runs out: what was being printed, never a bare std::bad_alloc.
#pragma once

#include <string_view>

#include "errors/errors.h"

namespace tovi::output {

// "out of memory while printing <what>", e.g. what = "the answer as YAML".
errors::Error outOfMemoryWhilePrinting(std::string_view what);

}  // namespace tovi::output
