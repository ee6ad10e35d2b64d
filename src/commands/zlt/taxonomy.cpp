// The taxonomy group: the service's taxonomy versions, and the local taxonomy cache: the
// service's three taxonomy files and their versions, kept in the configuration folder so that
// skills can read them without calling the service.
#include "commands/zlt/taxonomy.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/args.h"
#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "cliutil/context.h"
#include "cliutil/handler.h"
#include "cliutil/print.h"
#include "commands/zlt/panel.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/local_file.h"
#include "files/temp_file.h"
#include "json/bind.h"
#include "json/raw.h"
#include "text/controls.h"
#include "types/cells.h"
#include "types/zlt_types.h"

namespace tovi::commands::zlt {
namespace {

// The version text of each taxonomy name.
using TaxonomyVersions = std::map<std::string, std::string>;

// meta.json: the versions at the last refresh and when the cache was last refreshed or confirmed.
struct TaxonomyMeta {
  TaxonomyVersions version;
  std::chrono::system_clock::time_point fetchedAt;
};

enum class SyncOutcome { fresh, synced };

using std::chrono::system_clock;

constexpr std::array<std::string_view, 3> kTaxonomyNames = {"layer1", "layer2", "languages"};
constexpr std::string_view kVersionPath = "/api/v1/zlt/taxonomy/version";
constexpr std::string_view kFilesPath = "/api/v1/zlt/taxonomy/files";
constexpr auto kMaxCacheAge = std::chrono::hours(24);
// meta.json holds a few versions and a time; anything beyond this is not the one written here.
constexpr std::size_t kMetaFileLimit = std::size_t{1} << 20;

// meta.json as it is stored; an absent "fetched_at" reads as long ago.
struct MetaFile {
  TaxonomyVersions version;
  std::optional<std::string> fetchedAt;

  static constexpr char typeName[] = "zlt.taxonomyMeta";
  static constexpr auto fields =
      std::make_tuple(json::field("version", &MetaFile::version), json::field("fetched_at", &MetaFile::fetchedAt));
};

// The answer of the files request: the bundle's versions and each taxonomy's JSON as sent.
struct TaxonomyFiles {
  TaxonomyVersions version;
  std::map<std::string, json::Raw> files;

  static constexpr char typeName[] = "zlt.taxonomyFiles";
  static constexpr auto fields =
      std::make_tuple(json::field("version", &TaxonomyFiles::version), json::field("files", &TaxonomyFiles::files));
};

std::string cacheFile(const std::string& dir, std::string_view name) { return fmt::format("{}/{}.json", dir, name); }

// Local time with the zone offset ("Z" at UTC) and up to nine fractional digits, trailing zeros dropped.
std::string formatRFC3339Nano(system_clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  constexpr long long kPerSecond = 1000000000;
  const long long secs = ns >= 0 ? ns / kPerSecond : -((-ns + kPerSecond - 1) / kPerSecond);
  const long long fraction = ns - secs * kPerSecond;
  const std::time_t clockSecs = static_cast<std::time_t>(secs);
  std::tm local{};
  localtime_r(&clockSecs, &local);
  char buf[64];
  std::string out(buf, std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local));
  if (fraction > 0) {
    std::string digits = fmt::format("{:09}", fraction);
    digits.erase(digits.find_last_not_of('0') + 1);
    out += "." + digits;
  }
  const long offset = local.tm_gmtoff;
  if (offset == 0) return out + "Z";
  const long magnitude = offset < 0 ? -offset : offset;
  return out + fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
}

// The raw body of a GET without query; failures wrapped with the context.
std::string fetchUnwrapped(const client::Client& client, std::string_view path, std::string_view context) {
  try {
    return std::string(client::unwrapData(client.get(path)));
  } catch (const std::exception&) {
    errors::rethrowWrapped(context);
  }
}

template <class T>
T decodeAnswer(const std::string& body, std::string_view context) {
  try {
    return json::decode<T>(body);
  } catch (const std::exception&) {
    errors::rethrowWrapped(context);
  }
}

// In one write, so that it never splits around another thread's output.
void warn(const cliutil::Context& context, const std::string& line) { context.writeErr(line + "\n"); }

// The cache folder inside the run's configuration folder.
std::string taxonomyCacheDir(const cliutil::Context& context) { return context.configDir + "/taxonomy"; }

// None when meta.json cannot be read or decoded.
std::optional<TaxonomyMeta> readTaxonomyMeta(const std::string& dir) {
  try {
    const auto content = files::readLocalFile(cacheFile(dir, "meta"), kMetaFileLimit);
    if (!content) return std::nullopt;
    const auto stored = json::decode<MetaFile>(*content);
    TaxonomyMeta meta{stored.version, system_clock::time_point{}};
    if (stored.fetchedAt) {
      const std::optional<std::int64_t> seconds = types::parseRFC3339(*stored.fetchedAt);
      if (!seconds) return std::nullopt;
      meta.fetchedAt = system_clock::time_point(std::chrono::seconds(*seconds));
    }
    return meta;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void writeTaxonomyMeta(const std::string& dir, const TaxonomyMeta& meta) {
  const MetaFile stored{meta.version, formatRFC3339Nano(meta.fetchedAt)};
  files::replaceFile(cacheFile(dir, "meta"), json::toText(stored, 2), 0644);
}

// Each of the three taxonomy files exists and is not empty.
bool cacheFilesExist(const std::string& dir) {
  for (std::string_view name : kTaxonomyNames) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(cacheFile(dir, name), failed);
    if (failed || size == 0) return false;
  }
  return true;
}

// "map[languages:3 layer1:12 layer2:7]": the entries in key order, as a status line shows them:
// the names and versions come from the service or meta.json, so their controls are escaped.
std::string versionsText(const TaxonomyVersions& versions) {
  std::string out = "map[";
  for (const auto& [name, version] : versions) {
    if (out.size() > 4) out += ' ';
    text::appendControlsEscaped(out, name, text::Newlines::escape);
    out += ':';
    text::appendControlsEscaped(out, version, text::Newlines::escape);
  }
  return out + "]";
}

// The service's versions: "fetch taxonomy version: ..." or "parse taxonomy version: ...".
TaxonomyVersions fetchTaxonomyVersion(const client::Client& client) {
  return decodeAnswer<TaxonomyVersions>(fetchUnwrapped(client, kVersionPath, "fetch taxonomy version"),
                                        "parse taxonomy version");
}

// Confirms the cache when its versions match (re-stamping meta.json with the clock's time), else
// refetches the three files, writing meta.json last so that an interrupted refresh is redone
// next time.
SyncOutcome syncTaxonomy(const cliutil::Clock& clock, const client::Client& client, const std::string& dir,
                         bool force) {
  const TaxonomyVersions remote = fetchTaxonomyVersion(client);
  if (!force) {
    const auto meta = readTaxonomyMeta(dir);
    if (meta && cacheFilesExist(dir) && meta->version == remote) {
      writeTaxonomyMeta(dir, {remote, clock.systemNow()});
      return SyncOutcome::fresh;
    }
  }
  const auto bundle =
      decodeAnswer<TaxonomyFiles>(fetchUnwrapped(client, kFilesPath, "fetch taxonomy files"), "parse taxonomy files");
  for (std::string_view name : kTaxonomyNames) {
    const auto it = bundle.files.find(std::string(name));
    if (it == bundle.files.end() || it->second.empty()) {
      throw errors::Error(fmt::format("taxonomy files response missing \"{}\"", name));
    }
  }
  files::makeDirs(dir, 0755);
  for (std::string_view name : kTaxonomyNames) {
    files::replaceFile(cacheFile(dir, name), bundle.files.at(std::string(name)).text, 0644);
  }
  writeTaxonomyMeta(dir, {bundle.version.empty() ? remote : bundle.version, clock.systemNow()});
  return SyncOutcome::synced;
}

// "up-to-date", "missing — ..." or "stale — ..."; writes nothing.
std::string checkTaxonomy(const client::Client& client, const std::string& dir) {
  const TaxonomyVersions remote = fetchTaxonomyVersion(client);
  const auto meta = readTaxonomyMeta(dir);
  if (!meta || !cacheFilesExist(dir)) return "missing — run 'zlt taxonomy sync'";
  if (meta->version == remote) return "up-to-date";
  return fmt::format("stale — local {}, remote {}; run 'zlt taxonomy sync'", versionsText(meta->version),
                     versionsText(remote));
}

// Refreshes an incomplete or day-old cache in passing; failures only warn on standard error.
void ensureTaxonomyCache(const cliutil::Context& context) {
  const std::string dir = taxonomyCacheDir(context);
  const auto meta = readTaxonomyMeta(dir);
  // A stamp in the future counts as recent.
  if (meta && cacheFilesExist(dir) && context.clock.systemNow() - meta->fetchedAt < kMaxCacheAge) return;
  std::optional<client::Client> client;
  try {
    client.emplace(cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout));
  } catch (const std::exception& e) {
    warn(context, fmt::format("[taxonomy] cache refresh skipped: {}", e.what()));
    return;
  }
  try {
    syncTaxonomy(context.clock, *client, dir, false);
  } catch (const std::exception& e) {
    warn(context,
         fmt::format("[taxonomy] cache refresh failed (query unaffected, existing cache stays usable): {}", e.what()));
  }
}

constexpr const char* kSyncLong =
    "Sync the three taxonomy JSON files (layer1, layer2, languages) into the local cache\n"
    "at <config dir>/taxonomy. The remote version is compared with the local meta.json\n"
    "and the files are refetched only when it changed.\n"
    "\n"
    "Skills of the skill pipeline read these files directly instead of calling the API.\n"
    "\n"
    "  tovi-cli zlt taxonomy sync           # fetch if the version changed or the cache is missing\n"
    "  tovi-cli zlt taxonomy sync --check   # report cache status, write nothing\n"
    "  tovi-cli zlt taxonomy sync --force   # refetch unconditionally";

struct SyncOptions {
  bool check = false;
  bool force = false;
};

void runTaxonomyVersion(const cliutil::Context& context) {
  ensureTaxonomyCache(context);
  // The taxonomy endpoints take no response language.
  const Request request = Request::get(std::string(task::kPanelPrefix) + "/taxonomy/version");
  cliutil::print(request.send<types::ZLTTaxonomyVersion>(cliutil::getClient(context)), context);
}

void runTaxonomySync(const cliutil::Context& context, const SyncOptions& options, const std::vector<std::string>&) {
  const client::Client c = cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);
  const std::string dir = taxonomyCacheDir(context);
  if (options.check) {
    *context.out << fmt::format("taxonomy cache {}: {}\n", dir, checkTaxonomy(c, dir));
    return;
  }
  const SyncOutcome outcome = syncTaxonomy(context.clock, c, dir, options.force);
  const auto meta = readTaxonomyMeta(dir);
  const std::string version = meta ? versionsText(meta->version) : "unknown";
  const char* done = outcome == SyncOutcome::fresh ? "taxonomy cache already up-to-date" : "taxonomy cache synced";
  *context.out << fmt::format("{}: {} (version {})\n", done, dir, version);
}

}  // namespace

void addTaxonomyCommands(const cliutil::Context& context, cli::Command& taxonomy) {
  auto version = std::make_unique<cli::Command>(
      "version", "Get taxonomy version numbers",
      "Return layer1/layer2/languages version strings for client cache invalidation. MCP: zlt_taxonomy_version");
  version->args = cli::noArgs();
  version->run = [&context](cli::Command&, const std::vector<std::string>&) { runTaxonomyVersion(context); };
  taxonomy.addCommand(std::move(version));

  auto sync = std::make_unique<cli::Command>("sync", "Sync taxonomy JSON files to local cache", kSyncLong);
  sync->args = cli::noArgs();
  SyncOptions& options = cliutil::runWithOptions(*sync, context, runTaxonomySync);
  sync->flags().addBool("check", '\0', false, "Report cache status without writing").bind(&options.check);
  sync->flags().addBool("force", '\0', false, "Refetch even when the version matches").bind(&options.force);
  taxonomy.addCommand(std::move(sync));
}

}  // namespace tovi::commands::zlt
