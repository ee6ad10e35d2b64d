// How a command obtains its service client and the run's logger.
#pragma once

#include <chrono>
#include <memory>

#include "cli/command.h"
#include "client/client.h"
#include "log/log.h"

namespace tovi::cliutil {

inline constexpr std::chrono::milliseconds kDefaultTimeout{30000};

// The run's logger, made by the root's pre-run hook and kept in the context; none before that hook ran.
std::shared_ptr<log::Logger> loggerOf(const cli::Command& command);

// A client for the profile that --profile names (or the default one), with that time-out.
client::Client getClientWithTimeout(const cli::Command& command, std::chrono::milliseconds timeout);
client::Client getClient(const cli::Command& command);

}  // namespace tovi::cliutil
