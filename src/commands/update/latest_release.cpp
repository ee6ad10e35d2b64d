#include "commands/update/latest_release.h"

#include "errors/errors.h"

namespace tovi::commands {

CliRelease latestRelease(const cliutil::Context& context) {
  try {
    return fetchLatest(accountClient(context));
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to check for updates");
  }
}

}  // namespace tovi::commands
