#include <fmt/format.h>

#include "cli/command.h"
#include "errors/errors.h"
#include "text/quote.h"

namespace tovi::cli {
namespace {

int count(const std::vector<std::string>& args) { return static_cast<int>(args.size()); }

}  // namespace

ArgsCheck noArgs() {
  return [](const Command& command, const std::vector<std::string>& args) {
    if (!args.empty()) {
      throw errors::Error(
          fmt::format("unknown command {} for {}", text::quote(args[0]), text::quote(command.commandPath())));
    }
  };
}

ArgsCheck exactArgs(int n) {
  return [n](const Command&, const std::vector<std::string>& args) {
    if (count(args) != n) throw errors::Error(fmt::format("accepts {} arg(s), received {}", n, count(args)));
  };
}

ArgsCheck maximumNArgs(int n) {
  return [n](const Command&, const std::vector<std::string>& args) {
    if (count(args) > n) throw errors::Error(fmt::format("accepts at most {} arg(s), received {}", n, count(args)));
  };
}

ArgsCheck minimumNArgs(int n) {
  return [n](const Command&, const std::vector<std::string>& args) {
    if (count(args) < n) {
      throw errors::Error(fmt::format("requires at least {} arg(s), only received {}", n, count(args)));
    }
  };
}

ArgsCheck rangeArgs(int min, int max) {
  return [min, max](const Command&, const std::vector<std::string>& args) {
    if (count(args) < min || count(args) > max) {
      throw errors::Error(fmt::format("accepts between {} and {} arg(s), received {}", min, max, count(args)));
    }
  };
}

}  // namespace tovi::cli
