/*
 * Builds the run's Context from the process environment and hands out an error writer that threads
 * can use after the run ends. fromEnvironment installs the process lookup as the context's own
 * environment first, then reads every variable through it. So the endpoint, the home folder and
 * the config folder all come from one source.
 */
#include "cliutil/context.h"

#include <cstdlib>
#include <iostream>

#include "client/client.h"
#include "profile/config_path.h"
#include "tovi/build_config.h"

namespace tovi::cliutil {
namespace {

std::optional<std::string> processVariable(std::string_view name) {
  // getenv needs a NUL-terminated name, so the view is copied. An unset variable gives null and
  // becomes nullopt, while a variable set to nothing gives an empty string.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::ostream& standardOut() { return std::cout; }
std::ostream& standardErr() { return std::cerr; }

Context Context::fromEnvironment(std::string version) {
  Context context;
  context.environment = processVariable;
  // An override that is set but empty counts as unset, so the build's data endpoint is used.
  // Trailing slashes are stripped in either case.
  const auto endpoint = context.environment("QUILLMERE_ENDPOINT_URL");
  context.dataBaseURL =
      client::withoutTrailingSlashes(endpoint && !endpoint->empty() ? *endpoint : std::string(build::kDataBaseURL));
  context.accountBaseURL = client::withoutTrailingSlashes(build::kAccountBaseURL);
  context.version = std::move(version);
  // When HOME is unset, homeDir stays empty. An unset XDG_CONFIG_HOME reaches profile::configDir
  // as an empty string.
  if (const auto home = context.environment("HOME")) context.homeDir = *home;
  context.configDir = profile::configDir(context.environment("XDG_CONFIG_HOME").value_or(""), context.homeDir);
  return context;
}

// The closure holds copies of the lock's shared_ptr and the stream pointer, not this context. It
// therefore stays callable after the context is gone, and it keeps the LineLock alive.
std::function<void(std::string_view)> Context::errWriterBeyondRun() const {
  // The stream is reached only under the lock, while the run lasts.
  return [lock = errLock, stream = err](std::string_view text) { lock->write(*stream, text); };
}

}  // namespace tovi::cliutil
