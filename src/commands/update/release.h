// The latest release of the program as the account endpoint publishes it, the order of version
// texts, and the background check that tells the user about a newer release.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "commands/account/account_client.h"
#include "json/bind.h"

namespace tovi::commands::update {

// One downloadable file of a release.
struct CliReleaseAsset {
  std::string type;  // "archive": a .tar.gz holding the program; anything else: the program itself
  std::string platform;
  std::string filename;
  std::string url;
  std::string sha256;  // lower-case hex
  std::int64_t size = 0;
  static constexpr char typeName[] = "commands.cliReleaseAsset";
  static constexpr auto fields =
      std::make_tuple(json::field("type", &CliReleaseAsset::type), json::field("platform", &CliReleaseAsset::platform),
                      json::field("filename", &CliReleaseAsset::filename), json::field("url", &CliReleaseAsset::url),
                      json::field("sha256", &CliReleaseAsset::sha256), json::field("size", &CliReleaseAsset::size));
};

struct CliRelease {
  std::string version;  // as a rule with a leading "v"
  std::string releasedAt;
  std::string changelog;
  std::map<std::string, CliReleaseAsset> platforms;  // "linux-amd64", "linux-amd64.tar.gz", ...
  static constexpr char typeName[] = "commands.cliRelease";
  static constexpr auto fields = std::make_tuple(
      json::field("version", &CliRelease::version), json::field("released_at", &CliRelease::releasedAt),
      json::field("changelog", &CliRelease::changelog), json::field("platforms", &CliRelease::platforms));
};

// One GET of the latest-release record at the account endpoint. Throws "failed to fetch release
// info: ...", "release API returned <status>" or "failed to parse release info: ...".
CliRelease fetchLatest(const account::AccountClient& account);

// Major, minor and patch of a version text: one leading "v" and any "-..." or "+..." suffix
// dropped; a piece that is no number counts as 0.
// Declared for its table of cases: releaseIsNewer takes a "v" off first, so not every text reaches it as given.
std::array<std::int64_t, 3> splitVer(std::string_view version);

// The release is newer than the running version; both may carry a leading "v".
bool releaseIsNewer(std::string_view running, std::string_view release);

// The notice for a newer release, or none (also when the running version is "unknown"). The
// release's version comes from the service and is shown with its control characters escaped.
// Declared for its tests: checkForUpdate hands it only to a thread that nobody waits for.
std::optional<std::string> updateNotice(const std::string& releaseVersion, const std::string& runningVersion);

using NoticeSink = std::function<void(const std::string& notice)>;

// Starts the background check and returns at once. Nothing waits for it: when the command ends
// first, the notice is lost. Every failure is silent.
void checkForUpdate(account::AccountClient account, std::string runningVersion, NoticeSink sink);

}  // namespace tovi::commands::update
