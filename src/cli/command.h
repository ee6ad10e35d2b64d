// The command framework's commands: each declared as data, with its flags, children, argument
// check and handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flags.h"

namespace tovi::cli {

class Command;

// A heading under which the parent's help lists its subcommands.
struct Group {
  std::string id;
  std::string title;
};

// Checks the positional arguments; throws errors::Error when they do not fit.
using ArgsCheck = std::function<void(const Command&, const std::vector<std::string>&)>;
// A run handler or hook: gets the running command and its positional arguments.
using RunFn = std::function<void(Command&, const std::vector<std::string>&)>;
// Makes a subcommand when it is first needed.
using CommandBuilder = std::function<std::unique_ptr<Command>()>;

class Command {
 public:
  Command() = default;
  explicit Command(std::string use, std::string shortHelp = {}, std::string longHelp = {});
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  std::string use;  // "get <appid>": the first word is the name
  std::string shortHelp;
  std::string longHelp;
  std::string example;
  std::string groupID;  // the help group in the parent's help
  bool hidden = false;
  std::vector<std::string> aliases;
  ArgsCheck args;                   // empty: any arguments (the root: subcommand names only)
  RunFn run;                        // empty: the command prints its help
  RunFn persistentPreRun;           // runs before this command and every descendant, ancestors first
  bool disableFlagParsing = false;  // every word after the command path is positional
  std::string version;              // on the root: enables --version

  FlagSet& flags() { return flags_; }
  const FlagSet& flags() const { return flags_; }
  // Inherited by every descendant; a descendant's flag of the same name shadows it.
  FlagSet& persistentFlags() { return persistentFlags_; }
  const FlagSet& persistentFlags() const { return persistentFlags_; }

  // Attaches a child, keeping the order of attachment; returns it.
  Command& addCommand(std::unique_ptr<Command> child);
  // Declares a child by its name and aliases, in the order of attachment, and attaches what
  // build returns only when the child is first looked up by one of them or every child is
  // listed: a run then builds the commands it walks through and no others. What build returns
  // must answer to the declared name and aliases.
  void addLazyCommand(std::string name, std::vector<std::string> aliases, CommandBuilder build);
  void addGroup(Group group);
  const std::vector<Group>& groups() const { return groups_; }
  // Every child, the declared ones built first.
  const std::vector<std::unique_ptr<Command>>& commands() const;
  // The children built so far, declared ones left as they are.
  std::vector<Command*> builtCommands() const;
  bool hasCommands() const { return !commands_.empty(); }
  // The child named so, or with that alias, built if it was declared; nullptr when none.
  Command* findCommand(std::string_view nameOrAlias) const;

  Command* parent() const { return parent_; }
  Command& root();
  const Command& root() const;
  std::string name() const;
  std::string commandPath() const;  // "tovi-cli apps get"
  bool runnable() const { return static_cast<bool>(run); }

  // The flag of that name that applies here: local, own persistent, then the ancestors'
  // persistent ones, nearest first; nullptr when none.
  Flag* lookupFlag(std::string_view name);
  const Flag* lookupFlag(std::string_view name) const;
  Flag* lookupShorthand(char shorthand);
  const Flag* lookupShorthand(char shorthand) const;
  bool hasFlag(std::string_view name) const { return lookupFlag(name) != nullptr; }
  // Set by the user on the command line; false for an unknown name.
  bool changed(std::string_view name) const;

  // Flag values; throw errors::Error for an unknown name or a flag of another kind.
  std::string getString(std::string_view name) const;
  int64_t getInt64(std::string_view name) const;  // Int and Count
  double getFloat(std::string_view name) const;
  std::vector<std::string> getStringList(std::string_view name) const;  // TextList and TextArray
  std::vector<int64_t> getIntList(std::string_view name) const;

  // Where help and command output go: the nearest stream set on it or an ancestor, else std::cout.
  std::ostream& out() const;
  void setOut(std::ostream& stream) { out_ = &stream; }

 private:
  // A child declared by addLazyCommand and not built yet; its place in commands_ holds nullptr.
  struct DeclaredCommand {
    size_t index;
    std::string name;
    std::vector<std::string> aliases;
    CommandBuilder build;
  };

  const Flag& typedFlag(std::string_view name, std::initializer_list<FlagKind> kinds, std::string_view what) const;
  std::list<DeclaredCommand>::iterator declaredAt(size_t index) const;
  Command& buildDeclared(size_t index) const;

  FlagSet flags_;
  FlagSet persistentFlags_;
  std::vector<Group> groups_;
  // Building a declared child changes no observable state but what is looked up, so lookups
  // that build stay const.
  mutable std::vector<std::unique_ptr<Command>> commands_;
  // A list: declaring the root's children one by one then costs one block each, not the
  // copies of a growing array.
  mutable std::list<DeclaredCommand> declared_;
  Command* parent_ = nullptr;
  std::ostream* out_ = nullptr;
};

}  // namespace tovi::cli
