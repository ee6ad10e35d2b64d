#include "cliutil/client_factory.h"

#include "profile/store.h"

namespace tovi::cliutil {

std::shared_ptr<log::Logger> loggerOf(const cli::Command& command) { return command.root().value<log::Logger>(); }

client::Client getClientWithTimeout(const cli::Command& command, std::chrono::milliseconds timeout) {
  std::string name = command.hasFlag("profile") ? command.getString("profile") : std::string();
  auto resolved = profile::resolveProfile(name);
  auto c = client::Client::newWithTimeout(resolved.profile.apiKey, timeout);
  c.logger = loggerOf(command);
  return c;
}

client::Client getClient(const cli::Command& command) { return getClientWithTimeout(command, kDefaultTimeout); }

}  // namespace tovi::cliutil
