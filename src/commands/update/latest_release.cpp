#include "commands/update/latest_release.h"

#include "cliutil/context.h"
#include "errors/errors.h"

namespace tovi::commands {

const std::string& currentVersion(const cli::Command& command) { return cliutil::contextOf(command).version; }

CliRelease latestRelease(const cli::Command& command) {
  try {
    return fetchLatest(accountClient(cliutil::contextOf(command)));
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to check for updates");
  }
}

}  // namespace tovi::commands
