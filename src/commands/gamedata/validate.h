// The checks and readers that the game-data commands share.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cliutil/checks.h"

namespace tovi::commands::gamedata {

using cliutil::checkIntRange;

// Both dates YYYY-MM-DD, end not before start, at most maxDays whole days apart; passes when either is empty.
void checkDateSpan(std::string_view start, std::string_view end, std::int64_t maxDays);

// Comma-separated integers, blanks around each allowed, order and duplicates kept. A piece that is
// not one fails with "invalid <what>: <piece>" ("invalid ID: x", "invalid appid: x").
std::vector<std::int64_t> parseIDs(std::string_view text, std::string_view what = "ID");

}  // namespace tovi::commands::gamedata
