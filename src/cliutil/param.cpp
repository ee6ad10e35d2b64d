/*
 * Turns parameter rows into flags on a command, and at run time copies each flag into a request's
 * JSON body or query by the row's send rule. declareParams must run on the command first:
 * declaredFlag throws std::logic_error naming the command path for any row whose flag was never
 * declared. Body rows sent once set are the exception, since they look flags up through setFlag
 * and skip a missing one. Rows with a mapper hand the whole body to it, and all other rows go out
 * by the flag's variant value.
 */
#include "cliutil/param.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "text/number.h"

namespace tovi::cliutil {
namespace {

// An empty key sends the value under the flag's own name, e.g. flag "limit" with key "" goes out
// as "limit".
std::string keyFor(const Param& p) { return std::string(p.key.empty() ? p.flag : p.key); }
std::string keyFor(std::string_view flag, std::string_view key) { return std::string(key.empty() ? flag : key); }

const cli::Flag& declaredFlag(const cli::Command& command, std::string_view name) {
  const cli::Flag* f = command.lookupFlag(name);
  if (f == nullptr) throw std::logic_error(command.commandPath() + " has no flag --" + std::string(name));
  return *f;
}

// The flag as the user set it; nullptr when it was left alone (or is not declared).
const cli::Flag* setFlag(const cli::Command& command, std::string_view name) {
  const cli::Flag* f = command.lookupFlag(name);
  return f != nullptr && f->changed ? f : nullptr;
}

// Strings and lists report empty(), while bool, int64, double and duration have no empty() and
// count as non-empty. So under ifNonEmpty an int flag holding 0 is still sent.
bool isEmptyValue(const cli::FlagValue& value) {
  return std::visit(
      [](const auto& v) {
        if constexpr (requires { v.empty(); })
          return v.empty();
        else
          return false;
      },
      value);
}

// ifSet depends only on the changed mark, not the value. The final return is reached only for a
// value outside the enum.
bool shouldSend(const cli::Flag& f, Send rule) {
  switch (rule) {
    case Send::ifNonEmpty: return !isEmptyValue(f.value);
    case Send::ifSet: return f.changed;
    case Send::always: return true;
  }
  return false;
}

// A parameter's query form: texts as they are, numbers in decimal, switches as true or false,
// lists as one value per item.
struct QueryValues {
  std::vector<std::string> operator()(const std::string& text) const { return {text}; }
  std::vector<std::string> operator()(bool b) const { return {b ? "true" : "false"}; }
  std::vector<std::string> operator()(std::int64_t n) const { return {std::to_string(n)}; }
  // std::to_string of a double would print six fixed decimals (0.5 as "0.500000"), so doubles go
  // through text::shortestNumber.
  std::vector<std::string> operator()(double x) const { return {text::shortestNumber(x)}; }
  std::vector<std::string> operator()(const std::vector<std::string>& texts) const { return texts; }
  // Each number becomes its own query value, e.g. {3, 14} gives {"3", "14"}. An empty list gives
  // the key no values.
  std::vector<std::string> operator()(const std::vector<std::int64_t>& numbers) const {
    std::vector<std::string> values;
    values.reserve(numbers.size());
    for (const std::int64_t n : numbers) values.push_back(std::to_string(n));
    return values;
  }
  // Durations have no query form; reaching this overload throws std::logic_error.
  std::vector<std::string> operator()(std::chrono::nanoseconds) const {
    throw std::logic_error("a duration cannot be a request parameter");
  }
};

// Strings are passed as string_view to select the body's text setter, and every other alternative
// goes to the setter of its own type. A duration throws std::logic_error naming the key.
void putBody(client::Body& body, const std::string& key, const cli::FlagValue& value) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::chrono::nanoseconds>)
          throw std::logic_error("--" + key + ": a duration cannot be a request parameter");
        else if constexpr (std::is_same_v<V, std::string>)
          body.set(key, std::string_view(v));
        else
          body.set(key, v);
      },
      value);
}

// The body setters of rows sent once set: each puts the flag the user set under the key (the
// flag's own name when the key is empty) and does nothing for a flag left alone.
void setStr(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), std::string_view(cmd.getString(flag)));
}

void setInt(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getInt64(flag));
}

void setFloat(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getFloat(flag));
}

// Sends true only when the flag is of Bool kind and actually holds true. A mismatched kind or
// variant sends false instead of throwing.
void setBool(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (const cli::Flag* f = setFlag(cmd, flag)) {
    const bool* value = std::get_if<bool>(&f->value);
    body.set(keyFor(flag, key), f->kind == cli::FlagKind::Bool && value != nullptr && *value);
  }
}

void setIntSlice(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getIntList(flag));
}

void setStringSlice(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key) {
  if (setFlag(cmd, flag)) body.set(keyFor(flag, key), cmd.getStringList(flag));
}

}  // namespace

// Copies rows in table order and keeps duplicates.
std::vector<Param> joinParams(std::initializer_list<std::span<const Param>> tables) {
  std::vector<Param> all;
  for (const auto table : tables) all.insert(all.end(), table.begin(), table.end());
  return all;
}

void declareParams(cli::Command& command, std::span<const Param> params) {
  cli::FlagSet& flags = command.flags();
  for (const Param& p : params) {
    std::string name(p.flag);
    std::string help(p.help);
    switch (p.kind) {
      case cli::FlagKind::Text: flags.addText(name, p.shorthand, std::string(p.textDefault), std::move(help)); break;
      case cli::FlagKind::Int:
        // numberDefault is a double and is narrowed to int here, e.g. 25.0 becomes 25. For Bool,
        // any non-zero default means true.
        flags.addInt(name, p.shorthand, static_cast<int>(p.numberDefault), std::move(help));
        break;
      case cli::FlagKind::Float: flags.addFloat(name, p.shorthand, p.numberDefault, std::move(help)); break;
      case cli::FlagKind::Bool: flags.addBool(name, p.shorthand, p.numberDefault != 0, std::move(help)); break;
      // List flags start empty whatever numberDefault or textDefault hold.
      case cli::FlagKind::IntList: flags.addIntList(name, p.shorthand, {}, std::move(help)); break;
      case cli::FlagKind::TextList: flags.addTextList(name, p.shorthand, {}, std::move(help)); break;
      case cli::FlagKind::TextArray: flags.addTextArray(name, p.shorthand, {}, std::move(help)); break;
      // Any other kind, such as a duration, throws as soon as the command is built, before
      // anything runs.
      default: throw std::logic_error("--" + name + ": this kind of flag cannot be a request parameter");
    }
    // The flag is marked required only after it has been added, since markRequired works by name.
    if (p.required) flags.markRequired(name);
  }
}

void applyParams(client::Body& body, const cli::Command& command, std::span<const Param> params) {
  for (const Param& p : params) {
    // A mapper takes over entirely, so the row's send rule, key and kind are not consulted.
    if (p.mapper != nullptr) {
      p.mapper(body, command);
      continue;
    }
    if (p.send == Send::ifSet) {
      switch (p.kind) {
        case cli::FlagKind::Text: setStr(body, command, p.flag, p.key); break;
        case cli::FlagKind::Int: setInt(body, command, p.flag, p.key); break;
        case cli::FlagKind::Float: setFloat(body, command, p.flag, p.key); break;
        case cli::FlagKind::Bool: setBool(body, command, p.flag, p.key); break;
        case cli::FlagKind::IntList: setIntSlice(body, command, p.flag, p.key); break;
        // TextList, TextArray and any other remaining kind are read through getStringList.
        default: setStringSlice(body, command, p.flag, p.key); break;
      }
      continue;
    }
    // Here only ifNonEmpty and always remain; they read the flag's variant directly, and an
    // undeclared flag throws.
    const cli::Flag& f = declaredFlag(command, p.flag);
    if (shouldSend(f, p.send)) putBody(body, keyFor(p), f.value);
  }
}

void applyParams(client::Query& query, const cli::Command& command, std::span<const Param> params) {
  for (const Param& p : params) {
    // The query has no mapping step, so a mapped row on a GET or DELETE throws std::logic_error.
    if (p.mapper != nullptr) throw std::logic_error("--" + std::string(p.flag) + " maps into a body only");
    const cli::Flag& f = declaredFlag(command, p.flag);
    // Assignment replaces whatever the key held, including a value the builder set earlier under
    // the same key.
    if (shouldSend(f, p.send)) query[keyFor(p)] = std::visit(QueryValues{}, f.value);
  }
}

// Throws std::logic_error, as applyParams does, when the row's flag was never declared on this
// command.
const cli::Flag& rowFlag(const cli::Command& command, const Param& row) { return declaredFlag(command, row.flag); }

}  // namespace tovi::cliutil
