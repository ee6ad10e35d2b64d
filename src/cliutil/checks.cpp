#include "cliutil/checks.h"

#include <fmt/format.h>

#include "errors/errors.h"

namespace tovi::cliutil {

void checkIntRange(const cli::Command& command, std::string_view flag, std::int64_t lowest, std::int64_t highest) {
  if (!command.changed(flag)) return;
  const std::int64_t value = command.getInt64(flag);
  if (value < lowest || value > highest) {
    throw errors::Error(fmt::format("--{} must be in [{}, {}], got {}", flag, lowest, highest, value));
  }
}

void checkIntMin(const cli::Command& command, std::string_view flag, std::int64_t minimum) {
  if (!command.changed(flag)) return;
  const std::int64_t value = command.getInt64(flag);
  if (value < minimum) throw errors::Error(fmt::format("--{} must be >= {}, got {}", flag, minimum, value));
}

}  // namespace tovi::cliutil
