/*
 * Reads the latest release through the context's account client and puts one message prefix on any
 * failure.
 */
#include "commands/update/latest_release.h"

#include "errors/errors.h"

namespace tovi::commands::update {

CliRelease latestRelease(const cliutil::Context& context) {
  try {
    return fetchLatest(account::accountClient(context));
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to check for updates");
  }
}

}  // namespace tovi::commands::update
