// How a command obtains its service client.
#pragma once

#include <chrono>

#include "client/client.h"
#include "cliutil/context.h"

namespace tovi::cliutil {

inline constexpr std::chrono::milliseconds kDefaultTimeout{30000};

// A client for the profile that --profile named (or the default one), with that time-out; the
// endpoint, User-Agent, transport and logger come from the context.
client::Client getClientWithTimeout(const Context& context, std::chrono::milliseconds timeout);
client::Client getClient(const Context& context);

}  // namespace tovi::cliutil
