/*
 * Builds the update group with two subcommands: "check" and "install". Check fetches the latest
 * release and compares it with the running version from the context. It prints either an
 * up-to-date line or the new version, its release date and its changelog.
 */
#include "commands/update/update.h"

#include <ostream>

#include <fmt/format.h>

#include "cliutil/context.h"
#include "cliutil/group.h"
#include "commands/update/latest_release.h"
#include "commands/update/release.h"
#include "commands/update/update_install.h"
#include "errors/errors.h"
#include "text/controls.h"

namespace tovi::commands::update {
namespace {

using cliutil::GroupDecl;
using cliutil::newGroup;

constexpr GroupDecl kUpdateGroup{"update", "Check and install tovi-cli updates", "config",
                                 "Check for new versions or install the latest tovi-cli release."};

void runUpdateCheck(const cliutil::Context& context) {
  const auto& logger = context.logger;
  const std::string& current = context.version;
  if (logger) logger->info("update check", {{"current", current}});

  // A failed fetch throws with the "failed to check for updates" prefix before anything is
  // printed.
  const CliRelease latest = latestRelease(context);
  std::ostream& out = *context.out;
  // An equal or older release counts as up to date. A running version with no numbers splits to
  // 0.0.0, so any numbered release is newer than it.
  if (!releaseIsNewer(current, latest.version)) {
    out << "Current version: " << current << "\n✓ You are up to date\n";
    return;
  }
  if (logger) logger->info("update available", {{"current", current}, {"latest", latest.version}});
  // The service's texts reach the terminal: controls shown escaped, and only the changelog may break lines.
  out << fmt::format("Current version: {}\nNew version available: → {}\nReleased: {}\n", current,
                     text::escapeControls(latest.version, text::Newlines::escape),
                     text::escapeControls(latest.releasedAt, text::Newlines::escape));
  // The default newline mode is used here, unlike the one-line fields above.
  if (!latest.changelog.empty()) out << "\n" << text::escapeControls(latest.changelog) << "\n";
  out << "\nRun 'tovi-cli update install' to upgrade.\n";
}

}  // namespace

std::unique_ptr<cli::Command> newUpdateCommand(const cliutil::Context& context) {
  auto group = newGroup(kUpdateGroup);
  auto check = std::make_unique<cli::Command>("check", "Check for a newer version");
  // The context is captured by reference, so it must outlive the command tree.
  check->run = [&context](cli::Command&, const std::vector<std::string>&) { runUpdateCheck(context); };
  group->addCommand(std::move(check));
  group->addCommand(newUpdateInstallCommand(context));
  return group;
}

}  // namespace tovi::commands::update
