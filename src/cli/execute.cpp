#include "cli/execute.h"

#include <algorithm>
#include <ostream>

#include <fmt/format.h>

#include "cli/command.h"
#include "cli/default_commands.h"
#include "cli/flag_scope.h"
#include "cli/help.h"
#include "cli/parse.h"
#include "errors/errors.h"
#include "text/quote.h"

namespace tovi::cli {
namespace {

// Every run starts from the declared defaults, so one tree can run several command lines; a
// command not built yet starts from them anyway.
void resetFlags(Command& command) {
  command.flags().reset();
  command.persistentFlags().reset();
  for (Command* child : command.builtCommands()) resetFlags(*child);
}

void checkRequiredFlags(const Command& command) {
  std::vector<const Flag*> flags = ownFlags(command);
  const std::vector<const Flag*> inherited = inheritedFlags(command);
  flags.insert(flags.end(), inherited.begin(), inherited.end());
  std::vector<std::string> missing;
  for (const Flag* flag : flags) {
    if (flag->required && !flag->changed) missing.push_back(flag->name);
  }
  if (missing.empty()) return;
  std::sort(missing.begin(), missing.end());
  std::string names;
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + text::quote(name);
  throw errors::Error(fmt::format("required flag(s) {} not set", names));
}

// Every flag on the command's line hands its final value to the option field bound to it: its
// own and the persistent ones of it and its ancestors, a shadowed one keeping its default.
void storeBoundValues(const Command& command) {
  const auto store = [](const FlagSet& flags) {
    for (const Flag& flag : flags.all()) {
      if (flag.store) flag.store(flag);
    }
  };
  store(command.flags());
  for (const Command* c = &command; c != nullptr; c = c->parent()) store(c->persistentFlags());
}

void runPreRunHooks(Command& command, const std::vector<std::string>& args) {
  std::vector<Command*> line;
  for (Command* c = &command; c != nullptr; c = c->parent()) line.push_back(c);
  std::reverse(line.begin(), line.end());
  for (Command* c : line) {
    if (c->persistentPreRun) c->persistentPreRun(command, args);
  }
}

}  // namespace

void execute(Command& root, const std::vector<std::string>& args) {
  addDefaultCommands(root);
  resetFlags(root);
  const CommandLine line = parseCommandLine(root, args);
  Command& command = *line.command;
  storeBoundValues(command);
  if (line.helpRequested) {
    command.out() << helpText(command);
    return;
  }
  if (line.versionRequested) {
    command.out() << command.name() << " version " << command.version << "\n";
    return;
  }
  if (!command.runnable()) {
    command.out() << helpText(command);
    return;
  }
  if (command.args) command.args(command, line.args);
  runPreRunHooks(command, line.args);
  checkRequiredFlags(command);
  command.run(command, line.args);
}

}  // namespace tovi::cli
