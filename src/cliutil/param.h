// Request parameters declared as rows: each row is a flag together with the request key it is
// sent under and the rule that decides when it is sent, so a flag cannot be declared and never sent.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "client/body.h"
#include "client/client.h"

namespace tovi::cliutil {

// When a parameter goes out.
enum class Send {
  ifNonEmpty,  // its value is not empty (a text's default included); numbers and switches always
  ifSet,       // the user set the flag, whatever its value
  always,      // whatever its value, empty or default included
};

// A row whose flag needs its own mapping into the body (merging with a request file's member,
// parsing entries) gives it here.
using BodyMapper = void (*)(client::Body& body, const cli::Command& command);

struct Param {
  cli::FlagKind kind;
  std::string_view flag;
  std::string_view key;  // the request key; the flag's name when empty
  Send send;
  std::string_view help;
  std::string_view textDefault{};  // Text
  double numberDefault = 0;        // Int, Float, Bool (1 or 0)
  char shorthand = '\0';
  bool required = false;
  BodyMapper mapper = nullptr;  // none: the value goes out as it is, under the key

  constexpr Param withShorthand(char c) const {
    Param p = *this;
    p.shorthand = c;
    return p;
  }
  constexpr Param markRequired() const {
    Param p = *this;
    p.required = true;
    return p;
  }
  constexpr Param mappedBy(BodyMapper m) const {
    Param p = *this;
    p.mapper = m;
    return p;
  }
  constexpr Param withHelp(std::string_view text) const {
    Param p = *this;
    p.help = text;
    return p;
  }
  constexpr Param sent(Send rule) const {
    Param p = *this;
    p.send = rule;
    return p;
  }
};

// A table of rows is made by a function when its command is built (`auto listingFilters() {
// return std::to_array<Param>({...}); }`): held at namespace scope, its pointers to texts would
// be written by the loader at every start of the program, whatever command runs.

// Texts and lists are sent when non-empty, numbers and switches when the user set them: the rule
// of most commands; `.sent(...)` picks another.
constexpr Param textParam(std::string_view flag, std::string_view key, std::string_view def, std::string_view help) {
  return {cli::FlagKind::Text, flag, key, Send::ifNonEmpty, help, def};
}
constexpr Param intParam(std::string_view flag, std::string_view key, std::int64_t def, std::string_view help) {
  return {cli::FlagKind::Int, flag, key, Send::ifSet, help, {}, static_cast<double>(def)};
}
constexpr Param floatParam(std::string_view flag, std::string_view key, double def, std::string_view help) {
  return {cli::FlagKind::Float, flag, key, Send::ifSet, help, {}, def};
}
constexpr Param boolParam(std::string_view flag, std::string_view key, bool def, std::string_view help) {
  return {cli::FlagKind::Bool, flag, key, Send::ifSet, help, {}, def ? 1.0 : 0.0};
}
// Lists start empty.
constexpr Param intListParam(std::string_view flag, std::string_view key, std::string_view help) {
  return {cli::FlagKind::IntList, flag, key, Send::ifNonEmpty, help};
}
constexpr Param textListParam(std::string_view flag, std::string_view key, std::string_view help) {
  return {cli::FlagKind::TextList, flag, key, Send::ifNonEmpty, help};
}
constexpr Param textArrayParam(std::string_view flag, std::string_view key, std::string_view help) {
  return {cli::FlagKind::TextArray, flag, key, Send::ifNonEmpty, help};
}

// The rows of several tables, in order.
std::vector<Param> joinParams(std::initializer_list<std::span<const Param>> tables);

// Declares the rows' flags on the command, in row order.
void declareParams(cli::Command& command, std::span<const Param> params);

// Copies each row's flag into the body (POST) or the query (GET, DELETE) by its rule.
void applyParams(client::Body& body, const cli::Command& command, std::span<const Param> params);
void applyParams(client::Query& query, const cli::Command& command, std::span<const Param> params);

// The row's flag as parsed on the command (a row is its flag): its value, and whether the user
// set it. T is the flag's value type (std::string, int64_t, std::vector<int64_t> ...).
const cli::Flag& rowFlag(const cli::Command& command, const Param& row);
template <class T>
cli::Tracked<T> rowValue(const cli::Command& command, const Param& row) {
  const cli::Flag& flag = rowFlag(command, row);
  return {std::get<T>(flag.value), flag.changed};
}

}  // namespace tovi::cliutil
