// Browser login: a session opened at the account endpoint, approved in the browser, whose new key becomes a profile.
#pragma once

#include <string>
#include <vector>

#include "cliutil/context.h"

namespace tovi::commands::account {

struct LoginOptions {
  std::string profile;  // the profile to write the new key to
};

// Run handler of `auth login`: opens the session, sends the browser to it, waits for approval and
// stores the key under the profile that the command's --profile names.
void runLogin(const cliutil::Context& context, const LoginOptions& options, const std::vector<std::string>&);

}  // namespace tovi::commands::account
