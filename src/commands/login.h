// Browser login: a session opened at the account endpoint, approved in the browser, whose new key becomes a profile.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cli/command.h"

namespace tovi::commands {

// The account endpoint's base address (scheme and host), fixed by the build; the data endpoint's
// environment override does not apply. Login and the release lookup both send their requests here.
extern std::string loginBaseURL;

// loginBaseURL without trailing "/", followed by the path.
std::string accountURL(const std::string& path);

// How often the session is polled and how long the user has to approve it.
struct LoginTiming {
  std::chrono::milliseconds pollInterval{2000};
  std::chrono::milliseconds limit{300000};
};
extern LoginTiming loginTiming;

// Run handler of `auth login`: opens the session, sends the browser to it, waits for approval and
// stores the key under the profile that the command's --profile names.
void runLogin(cli::Command& command, const std::vector<std::string>& args);

}  // namespace tovi::commands
