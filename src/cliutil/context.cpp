#include "cliutil/context.h"

#include <cstdlib>
#include <stdexcept>

#include "client/client.h"
#include "profile/store.h"
#include "tovi/build_config.h"

namespace tovi::cliutil {

Context Context::fromEnvironment(std::string version) {
  Context context;
  const char* endpoint = std::getenv("QUILLMERE_ENDPOINT_URL");
  context.dataBaseURL = client::withoutTrailingSlashes(
      endpoint != nullptr && *endpoint != '\0' ? std::string(endpoint) : std::string(build::kDataBaseURL));
  context.accountBaseURL = client::withoutTrailingSlashes(build::kAccountBaseURL);
  context.version = std::move(version);
  context.configDir = profile::configDir();
  if (const char* home = std::getenv("HOME")) context.homeDir = home;
  return context;
}

void attachContext(cli::Command& root, Context& context) {
  // Not owned: the aliasing pointer only lets the tree find the caller's context.
  root.setValue(std::shared_ptr<Context>(std::shared_ptr<void>(), &context));
  root.setOut(*context.out);
}

Context& contextOf(const cli::Command& command) {
  const auto context = command.root().value<Context>();
  if (!context) throw std::logic_error("command " + command.name() + " has no context");
  return *context;
}

}  // namespace tovi::cliutil
