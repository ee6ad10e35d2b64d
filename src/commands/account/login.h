// Browser login: a session opened at the account endpoint, approved in the browser, whose new key becomes a profile.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands {

// Run handler of `auth login`: opens the session, sends the browser to it, waits for approval and
// stores the key under the profile that the command's --profile names.
void runLogin(const cliutil::Context& context, cli::Command& command, const std::vector<std::string>&);

}  // namespace tovi::commands
