// Turning a panel command's flags into its request: only flags the user set are sent.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "client/client.h"
#include "commands/zlt/request_body.h"

namespace tovi::zlt {

// Each setter copies the flag into the body (or query) under the key, the flag's own name
// when the key is empty, and does nothing unless the user set the flag.
void setStr(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key = {});
void setInt(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key = {});
void setFloat(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key = {});
// false when the flag is not a switch.
void setBool(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key = {});
void setIntSlice(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key = {});
void setStringSlice(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key = {});
void setStringArray(client::Body& body, const cli::Command& cmd, std::string_view flag, std::string_view key = {});
// One query value: the flag's value in its text form.
void setQueryIf(client::Query& query, const cli::Command& cmd, std::string_view flag, std::string_view key = {});

// Checks of integer flags the user set: "--<flag> must be in [lo, hi], got n" and
// "--<flag> must be >= min, got n".
void checkIntRange(const cli::Command& cmd, std::string_view flag, std::int64_t lowest, std::int64_t highest);
void checkIntMin(const cli::Command& cmd, std::string_view flag, std::int64_t minimum);

// Lower bounds of the Layer-1 motivation dimensions, dimension → score in [1, 10].
using Layer1Min = std::map<std::string, double>;

// Declares --layer1-min (dim=score entries, repeatable or comma-separated).
void addLayer1MinFlags(cli::Command& cmd);
// The entries of --layer1-min, a later one for a dimension winning; empty when the flag was not given.
Layer1Min collectLayer1Min(const cli::Command& cmd);
// Merges the minimums over the body's "layer1_min" object (the flag winning per dimension).
void applyLayer1Min(client::Body& body, const cli::Command& cmd);

}  // namespace tovi::zlt
