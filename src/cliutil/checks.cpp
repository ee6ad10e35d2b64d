/*
 * Number-flag checks that throw errors::Error with a message naming the flag, but only when the
 * user set the flag.
 */
#include "cliutil/checks.h"

#include <fmt/format.h>

#include "errors/errors.h"

namespace tovi::cliutil {

void checkIntRange(std::string_view flag, const cli::Tracked<std::int64_t>& value, std::int64_t lowest,
                   std::int64_t highest) {
  // Both bounds are inclusive: with [1, 100], a set value of 0 throws "--n must be in [1, 100],
  // got 0".
  if (value.changed && (value.value < lowest || value.value > highest)) {
    throw errors::Error(fmt::format("--{} must be in [{}, {}], got {}", flag, lowest, highest, value.value));
  }
}

void checkIntMin(std::string_view flag, const cli::Tracked<std::int64_t>& value, std::int64_t minimum) {
  if (value.changed && value.value < minimum) {
    throw errors::Error(fmt::format("--{} must be >= {}, got {}", flag, minimum, value.value));
  }
}

}  // namespace tovi::cliutil
