// Panel commands whose body flags are declared as a table: each row is a flag, its default,
// its help and the body key it is sent under when the user sets it.
#pragma once

#include <span>
#include <string_view>

#include "cli/command.h"
#include "client/body.h"

namespace tovi::zlt {

enum class BodyFlagKind { Text, Int, Float, Bool, IntList, TextArray };

struct BodyFlag {
  BodyFlagKind kind;
  std::string_view name;
  std::string_view key;
  std::string_view usage;
  std::string_view textDefault;  // Text
  double numberDefault = 0;      // Int, Float, Bool
};

constexpr BodyFlag textFlag(std::string_view name, std::string_view key, std::string_view def, std::string_view usage) {
  return {BodyFlagKind::Text, name, key, usage, def};
}
constexpr BodyFlag intFlag(std::string_view name, std::string_view key, int def, std::string_view usage) {
  return {BodyFlagKind::Int, name, key, usage, {}, static_cast<double>(def)};
}
constexpr BodyFlag floatFlag(std::string_view name, std::string_view key, double def, std::string_view usage) {
  return {BodyFlagKind::Float, name, key, usage, {}, def};
}
constexpr BodyFlag boolFlag(std::string_view name, std::string_view key, bool def, std::string_view usage) {
  return {BodyFlagKind::Bool, name, key, usage, {}, def ? 1.0 : 0.0};
}
// Lists start empty.
constexpr BodyFlag intListFlag(std::string_view name, std::string_view key, std::string_view usage) {
  return {BodyFlagKind::IntList, name, key, usage, {}, 0};
}
constexpr BodyFlag textArrayFlag(std::string_view name, std::string_view key, std::string_view usage) {
  return {BodyFlagKind::TextArray, name, key, usage, {}, 0};
}

// Declares the table's flags on the command, in table order.
void addBodyFlags(cli::Command& cmd, std::span<const BodyFlag> table);
// Copies each flag of the table that the user set into the body under its key.
void setBodyFlags(client::Body& body, const cli::Command& cmd, std::span<const BodyFlag> table);

// The run handler of an async command whose body is its flag table: unless resuming, the
// text flag `required` must be non-empty ("--<required> is required"); the body, with the
// response language, is submitted to `path` and polled under `path` (runAsyncZLTTask).
void runBodyFlagTask(const cli::Command& cmd, std::span<const BodyFlag> table, std::string_view required,
                     std::string_view path);

}  // namespace tovi::zlt
