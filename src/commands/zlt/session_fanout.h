// Session fan-out: every player of an existing session fetched by a bounded pool of tasks,
// and the "session fanout" command around it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/client.h"
#include "commands/zlt/ask_fanout.h"

namespace tovi::zlt {

// The positive integers of a JSON list, or of a JSON text holding one; none for anything else.
std::vector<std::int64_t> parseCidList(std::string_view raw);

// Fetches every id with at most maxWorkers tasks at a time and returns the failed ids once all
// have ended, in the order in which they failed. A repeated id is fetched once per occurrence,
// never two at a time.
std::vector<std::int64_t> fanoutAll(const client::Client& client, const FanoutConfig& config,
                                    const std::vector<std::int64_t>& ids);

// The session's players (its profiles_used, else its report's feedback_by_player), fetched into
// the fan-out folder, and the report written. Fails before any fetch when the session detail
// cannot be had or names no player, or the folder cannot be made.
FanoutOutcome sessionFanout(const client::Client& client, const FanoutConfig& config,
                            const std::string& responseLanguage);

}  // namespace tovi::zlt
