/*
 * Implements `update install`. It fetches the latest release and stops when that release is not
 * newer. A dry run only reports the plain program's size. Otherwise it picks an asset and resolves
 * the destination and its folder. It checks that the folder is writable, takes an install lock
 * there and sweeps abandoned temporaries. Then it downloads into a temp file beside the
 * destination and verifies the SHA-256 digest. An archive is unpacked into a temp folder; a plain
 * download is checked to still be the file that was hashed. Last, it replaces the binary and
 * reports the result.
 */
#include "commands/update/update_install.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "cliutil/context.h"
#include "cliutil/handler.h"
#include "commands/update/latest_release.h"
#include "commands/update/update_install_archive.h"
#include "commands/update/update_install_download.h"
#include "commands/update/update_install_lock.h"
#include "commands/update/update_install_paths.h"
#include "commands/update/update_install_replace.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/same_file.h"
#include "files/temp_file.h"
#include "files/temp_sweep.h"
#include "text/controls.h"
#include "text/quote.h"

namespace tovi::commands::update {
namespace {

// Keys into release.platforms; bestAsset tries kArchiveKey before this one.
constexpr std::string_view kPlatform = "linux-amd64";
constexpr std::string_view kArchiveKey = "linux-amd64.tar.gz";
// The folder an archive is unpacked into, a temporary beside the program: the only folders a
// sweep of the install folder takes.
constexpr std::string_view kUnpackFolderName = "tovi-cli-unpack";

// Decimal megabytes: 12,345,678 bytes prints as 12.3 MB with {:.1f}.
double megabytes(std::int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

errors::Error noBinary(const std::string& shownVersion) {
  return errors::Error(fmt::format("no binary for platform {} in release {}", text::quote(kPlatform), shownVersion));
}

std::string_view trimBlanks(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\n\r\v\f";
  const std::size_t first = s.find_first_not_of(kBlanks);
  // A text made only of blanks gives an empty view.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Only the exact lower-case digest matches; an empty or short expectation never does.
void verifyChecksum(std::string_view expected, const std::string& actual) {
  // Surrounding whitespace from the service, such as a trailing newline, is ignored. Case is not,
  // so an upper-case digest never matches the lower-case actual one.
  expected = trimBlanks(expected);
  if (expected == actual) return;
  // The expected text comes from the service: shown on its line, its controls escaped.
  throw errors::Error(fmt::format("checksum mismatch (expected {}..., got {}...)",
                                  text::escapeControls(expected.substr(0, 16), text::Newlines::escape),
                                  std::string_view(actual).substr(0, 16)));
}

// The release file for this platform: the archive if the release has one, else the program.
std::optional<CliReleaseAsset> bestAsset(const CliRelease& release) {
  for (const std::string_view key : {kArchiveKey, kPlatform}) {
    if (const auto it = release.platforms.find(std::string(key)); it != release.platforms.end()) return it->second;
  }
  return std::nullopt;
}

struct InstallOptions {
  bool dryRun = false;
  std::string dir;  // empty: replace the running program
};

// The dry run looks at the plain program only, never the archive.
void dryRun(const cliutil::Context& context, const CliRelease& latest, const std::string& shownVersion) {
  const std::string& current = context.version;
  // Only the plain program's key is looked up, so a release that has just the archive is reported
  // here as having no binary.
  const auto it = latest.platforms.find(std::string(kPlatform));
  if (it == latest.platforms.end()) throw noBinary(shownVersion);
  if (const auto& logger = context.logger) {
    logger->info("update dry-run", {{"from", current}, {"to", latest.version}, {"size", it->second.size}});
  }
  *context.out << fmt::format("Would download {} ({}, {:.1f} MB) — dry-run, not installing.\n", shownVersion, kPlatform,
                              megabytes(it->second.size));
}

void runUpdateInstall(const cliutil::Context& context, const InstallOptions& options, const std::vector<std::string>&) {
  const auto& logger = context.logger;
  const std::string& current = context.version;
  if (logger) logger->info("update install", {{"current", current}, {"platform", kPlatform}});

  const CliRelease latest = latestRelease(context);
  std::ostream& out = *context.out;
  // The version comes from the service: shown with its controls and newlines escaped.
  const std::string shownVersion = text::escapeControls(latest.version, text::Newlines::escape);
  // This runs before the dry-run branch, so a dry run with nothing newer prints the up-to-date
  // line instead.
  if (!releaseIsNewer(current, latest.version)) {
    out << fmt::format("✓ Already at the latest version ({})\n", shownVersion);
    return;
  }
  if (options.dryRun) return dryRun(context, latest, shownVersion);

  const auto asset = bestAsset(latest);
  if (!asset) throw noBinary(shownVersion);
  // The asset's type, not the key it was found under, decides whether to extract.
  const bool isArchive = asset->type == "archive";
  const std::string dest = installDest(options.dir, context.homeDir);
  const std::string folder = files::folderOf(dest);
  checkWritableDir(folder);
  // The lock is taken before the sweep and is held until the function returns, so every later step
  // runs under it.
  const InstallLock lock(folder);
  files::sweepAbandonedTemps(folder, kUnpackFolderName);

  if (logger) {
    logger->info("downloading", {{"url", asset->url}, {"size", asset->size}, {"archive", isArchive}, {"dest", dest}});
  }
  out << fmt::format("Downloading {} ({}, {:.1f} MB)...\n", shownVersion, kPlatform, megabytes(asset->size))
      << std::flush;
  files::TempFile downloaded = createDownloadFile(dest);
  const Download download = downloadTo(account::accountClient(context), *asset, downloaded);
  // The digest is checked before anything is extracted or replaced.
  verifyChecksum(asset->sha256, download.sha256);
  if (logger) logger->info("checksum verified", {{"bytes", download.bytes}});
  out << fmt::format("✓ Downloaded {:.1f} MB, checksum verified\n", megabytes(download.bytes));

  // Holding the temp folder here keeps the extracted program's folder alive until replaceBinary
  // has run.
  std::optional<files::TempFolder> unpacked;
  std::string program = downloaded.path();
  if (isArchive) {
    try {
      unpacked.emplace(files::TempFolder::inside(folder, kUnpackFolderName));
      program = extractTarGz(downloaded.fd(), *unpacked);
    } catch (const std::exception&) {
      errors::rethrowWrapped("failed to extract archive");
    }
    out << "✓ Extracted from archive\n";
  } else if (!files::namesOpenFile(program, downloaded.fd())) {
    throw errors::Error(fmt::format("cannot replace binary: {} is no longer the file that was downloaded", program));
  }

  const bool backedUp = replaceBinary(program, dest);
  // Only a plain download becomes the program itself. An archive's download stays a temporary.
  if (!isArchive) downloaded.movedIntoPlace();
  if (logger) logger->info("update complete", {{"from", current}, {"to", latest.version}, {"dest", dest}});
  out << fmt::format("✓ Updated to {} ({})\n", shownVersion, dest);
  // The ".old" line appears only when replaceBinary reports that it kept a backup.
  if (backedUp) out << fmt::format("  Old binary saved as {}.old\n", dest);
  // Shown only with --dir, since a folder of the user's choice may not be on PATH.
  if (!options.dir.empty()) out << fmt::format("  Make sure {} is on your PATH.\n", folder);
}

}  // namespace

std::unique_ptr<cli::Command> newUpdateInstallCommand(const cliutil::Context& context) {
  auto install =
      std::make_unique<cli::Command>("install", "Download and install the latest version",
                                     "Download the latest tovi-cli binary for your platform, verify its SHA256\n"
                                     "checksum, and replace the current binary atomically.");
  InstallOptions& options = cliutil::runWithOptions(*install, context, runUpdateInstall);
  // Neither flag has a short letter ('\0'). Both write straight into the options reference above.
  install->flags()
      .addBool("dry-run", '\0', false, "Preview only, do not install")
      .bind(&options.dryRun)
      .addText("dir", '\0', "",
               "Install into this directory instead of replacing the running binary (e.g. ~/.local/bin)")
      .bind(&options.dir)
      .markTakesFolder("dir");
  return install;
}

}  // namespace tovi::commands::update
