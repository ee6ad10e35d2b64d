/*
 * Builds the positional-argument checks that commands hold: each function returns an ArgsCheck
 * closure that throws errors::Error with a message when the words do not fit, and noArgs names the
 * first stray word as an unknown command under the command's full path.
 */
#include "cli/args.h"

#include <fmt/format.h>

#include "errors/errors.h"
#include "text/quote.h"

namespace tovi::cli {
namespace {

// Gives the count as int, so it compares with n and prints as n does.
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

}  // namespace tovi::cli
