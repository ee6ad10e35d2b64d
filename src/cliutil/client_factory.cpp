/*
 * Builds a command's client from the resolved profile's key plus the context's endpoint, version,
 * transport and logger.
 */
#include "cliutil/client_factory.h"

#include "profile/resolve_profile.h"

namespace tovi::cliutil {

client::Client getClientWithTimeout(const Context& context, std::chrono::milliseconds timeout) {
  auto resolved = profile::resolveProfile(context.configDir, context.options.profile);
  auto c = client::Client::newWithTimeout(resolved.profile.apiKey, timeout);
  c.baseURL = context.dataBaseURL;
  c.userAgent = client::userAgentFor(context.version);
  c.transport = context.transport;
  c.logger = context.logger;
  return c;
}

// Uses kDefaultTimeout, 30000 ms.
client::Client getClient(const Context& context) { return getClientWithTimeout(context, kDefaultTimeout); }

}  // namespace tovi::cliutil
