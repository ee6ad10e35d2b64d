#include "cliutil/client_factory.h"

#include "cliutil/context.h"
#include "profile/store.h"

namespace tovi::cliutil {

std::shared_ptr<log::Logger> loggerOf(const cli::Command& command) { return contextOf(command).logger; }

client::Client getClientWithTimeout(const cli::Command& command, std::chrono::milliseconds timeout) {
  const Context& context = contextOf(command);
  std::string name = command.hasFlag("profile") ? command.getString("profile") : std::string();
  auto resolved = profile::resolveProfile(context.configDir, name);
  auto c = client::Client::newWithTimeout(resolved.profile.apiKey, timeout);
  c.baseURL = context.dataBaseURL;
  c.userAgent = client::userAgentFor(context.version);
  c.transport = context.transport;
  c.logger = context.logger;
  return c;
}

client::Client getClient(const cli::Command& command) { return getClientWithTimeout(command, kDefaultTimeout); }

}  // namespace tovi::cliutil
