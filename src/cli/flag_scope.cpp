/*
 * Works out which flags apply to a command, building lists of pointers where a nearer flag hides
 * any farther one of the same name. The order is local flags, then the command's own persistent
 * ones, then each ancestor's persistent ones walking up to the root. Built-in help and version
 * flags come in a fresh FlagSet returned by value, added only where no declared flag takes the
 * name.
 */
#include "cli/flag_scope.h"

#include <algorithm>

namespace tovi::cli {
namespace {

bool named(const std::vector<const Flag*>& flags, const std::string& name) {
  return std::any_of(flags.begin(), flags.end(), [&](const Flag* f) { return f->name == name; });
}

}  // namespace

std::vector<const Flag*> ownFlags(const Command& command) {
  std::vector<const Flag*> flags;
  for (const Flag& flag : command.flags().all()) flags.push_back(&flag);
  for (const Flag& flag : command.persistentFlags().all()) {
    // A persistent flag named like a local one is left out, so the local one wins.
    if (!named(flags, flag.name)) flags.push_back(&flag);
  }
  return flags;
}

std::vector<const Flag*> inheritedFlags(const Command& command) {
  std::vector<const Flag*> seen = ownFlags(command);
  std::vector<const Flag*> inherited;
  for (const Command* c = command.parent(); c != nullptr; c = c->parent()) {
    for (const Flag& flag : c->persistentFlags().all()) {
      // seen starts with the command's own flags, so an ancestor's flag named like one of them, or
      // like a nearer ancestor's, is skipped.
      if (named(seen, flag.name)) continue;
      seen.push_back(&flag);
      inherited.push_back(&flag);
    }
  }
  return inherited;
}

FlagSet builtinFlags(const Command& command) {
  FlagSet builtins;
  if (!command.hasFlag("help")) {
    // Help gets -h only when lookupShorthand finds no flag using it; otherwise help has no
    // shorthand.
    const char shorthand = command.lookupShorthand('h') == nullptr ? 'h' : '\0';
    builtins.addBool("help", shorthand, false, "help for " + command.name());
  }
  if (command.parent() == nullptr && !command.version.empty() && !command.hasFlag("version")) {
    builtins.addBool("version", '\0', false, "version for " + command.name());
  }
  return builtins;
}

}  // namespace tovi::cli
