/*
 * Keeps the command tree and answers lookups in it. commands_ holds one slot per child in the
 * order of attachment; a child declared by addLazyCommand holds nullptr there, with a
 * DeclaredCommand entry keyed by that slot's index, until findCommand matches its name or alias or
 * commands() lists every child, and buildDeclared then fills the slot and drops the entry.
 * builtCommands reads the slots without building anything. Flag lookups and the output stream walk
 * up through parent_, so a command's answers depend on the ancestors it is attached to.
 */
#include "cli/command.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "errors/errors.h"

namespace tovi::cli {
namespace {

bool answersTo(std::string_view name, const std::vector<std::string>& aliases, std::string_view word) {
  return name == word || std::find(aliases.begin(), aliases.end(), word) != aliases.end();
}

}  // namespace

Command::Command(std::string use, std::string shortHelp, std::string longHelp)
    : use(std::move(use)), shortHelp(std::move(shortHelp)), longHelp(std::move(longHelp)) {}

Command& Command::addCommand(std::unique_ptr<Command> child) {
  child->parent_ = this;
  commands_.push_back(std::move(child));
  return *commands_.back();
}

void Command::addLazyCommand(std::string name, std::vector<std::string> aliases, CommandBuilder build) {
  // The index is the slot's position before the push: after one addCommand and then this call, the
  // entry holds 1 and commands_[1] is nullptr, so lazy and eager children keep one shared order.
  declared_.push_back({commands_.size(), std::move(name), std::move(aliases), std::move(build)});
  commands_.push_back(nullptr);
}

std::list<Command::DeclaredCommand>::iterator Command::declaredAt(size_t index) const {
  return std::find_if(declared_.begin(), declared_.end(), [&](const DeclaredCommand& d) { return d.index == index; });
}

Command& Command::buildDeclared(size_t index) const {
  const auto declared = declaredAt(index);
  std::unique_ptr<Command> child = declared->build();
  // findCommand chose this child by the declared name and aliases, so a child that answers to
  // others would be found under a name it does not have.
  if (child->name() != declared->name || child->aliases != declared->aliases) {
    throw std::logic_error(fmt::format("command \"{}\" was built with another name or aliases", declared->name));
  }
  // No command of a tree is a const object, only seen through const references.
  child->parent_ = const_cast<Command*>(this);
  commands_[index] = std::move(child);
  // Erased only after the slot is filled, so declaredAt can no longer find this index and a later
  // lookup reads the built child.
  declared_.erase(declared);
  return *commands_[index];
}

void Command::addGroup(Group group) { groups_.push_back(std::move(group)); }

const std::vector<std::unique_ptr<Command>>& Command::commands() const {
  while (!declared_.empty()) buildDeclared(declared_.front().index);
  return commands_;
}

std::vector<Command*> Command::builtCommands() const {
  std::vector<Command*> built;
  for (const auto& child : commands_) {
    if (child != nullptr) built.push_back(child.get());
  }
  return built;
}

Command* Command::findCommand(std::string_view nameOrAlias) const {
  for (size_t i = 0; i < commands_.size(); ++i) {
    if (const Command* child = commands_[i].get()) {
      // The first child in attachment order that answers wins, so a later child with the same name
      // or alias is never found.
      if (answersTo(child->name(), child->aliases, nameOrAlias)) return commands_[i].get();
      continue;
    }
    const auto declared = declaredAt(i);
    if (answersTo(declared->name, declared->aliases, nameOrAlias)) return &buildDeclared(i);
  }
  return nullptr;
}

Command& Command::root() { return parent_ == nullptr ? *this : parent_->root(); }

const Command& Command::root() const { return parent_ == nullptr ? *this : parent_->root(); }

// With no space, find gives npos and substr keeps the whole string: "get <appid>" gives "get",
// "apps" gives "apps".
std::string Command::name() const { return use.substr(0, use.find(' ')); }

std::string Command::commandPath() const { return parent_ == nullptr ? name() : parent_->commandPath() + " " + name(); }

const Flag* Command::lookupFlag(std::string_view name) const {
  // Local flags apply only to this command; persistent ones come from it and then its ancestors,
  // nearest first, so a nearer flag shadows a farther one.
  if (const Flag* flag = flags_.find(name)) return flag;
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (const Flag* flag = c->persistentFlags_.find(name)) return flag;
  }
  return nullptr;
}

// The object is not const here, so casting the const overload's result back is how both overloads
// share one search.
Flag* Command::lookupFlag(std::string_view name) { return const_cast<Flag*>(std::as_const(*this).lookupFlag(name)); }

const Flag* Command::lookupShorthand(char shorthand) const {
  if (const Flag* flag = flags_.findShorthand(shorthand)) return flag;
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (const Flag* flag = c->persistentFlags_.findShorthand(shorthand)) return flag;
  }
  return nullptr;
}

Flag* Command::lookupShorthand(char shorthand) {
  return const_cast<Flag*>(std::as_const(*this).lookupShorthand(shorthand));
}

bool Command::changed(std::string_view name) const {
  const Flag* flag = lookupFlag(name);
  return flag != nullptr && flag->changed;
}

const Flag& Command::typedFlag(std::string_view name, std::initializer_list<FlagKind> kinds,
                               std::string_view what) const {
  const Flag* flag = lookupFlag(name);
  if (flag == nullptr) throw errors::Error(fmt::format("flag accessed but not defined: {}", name));
  // kinds lists every accepted kind: getInt64 passes Int and Count, so a counting flag reads as an
  // int64.
  if (std::find(kinds.begin(), kinds.end(), flag->kind) == kinds.end()) {
    throw errors::Error(fmt::format("trying to get {} value of flag {} of type {}", what, name, kindName(flag->kind)));
  }
  return *flag;
}

std::string Command::getString(std::string_view name) const {
  return std::get<std::string>(typedFlag(name, {FlagKind::Text}, "string").value);
}

int64_t Command::getInt64(std::string_view name) const {
  return std::get<int64_t>(typedFlag(name, {FlagKind::Int, FlagKind::Count}, "int64").value);
}

double Command::getFloat(std::string_view name) const {
  return std::get<double>(typedFlag(name, {FlagKind::Float}, "float64").value);
}

std::vector<std::string> Command::getStringList(std::string_view name) const {
  return std::get<std::vector<std::string>>(
      typedFlag(name, {FlagKind::TextList, FlagKind::TextArray}, "string list").value);
}

std::vector<int64_t> Command::getIntList(std::string_view name) const {
  return std::get<std::vector<int64_t>>(typedFlag(name, {FlagKind::IntList}, "int64 list").value);
}

std::ostream& Command::out() const {
  // The nearest command with a stream set wins, so setOut on the root redirects every descendant
  // that has none of its own.
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->out_ != nullptr) return *c->out_;
  }
  return std::cout;
}

}  // namespace tovi::cli
