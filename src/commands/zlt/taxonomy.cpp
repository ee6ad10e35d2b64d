// The taxonomy group: the service's taxonomy versions and the local cache's sync.
#include <ostream>

#include <fmt/format.h>

#include "cliutil/client_factory.h"
#include "cliutil/print.h"
#include "commands/zlt/leaves.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/taxonomy_sync.h"
#include "types/zlt_types.h"

namespace tovi::zlt {
namespace {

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

void runTaxonomyVersion(cli::Command& cmd, const std::vector<std::string>&) {
  ensureTaxonomyCache(cmd);
  // The taxonomy endpoints take no response language.
  const Request request = Request::get(std::string(kPanelPrefix) + "/taxonomy/version");
  cliutil::print(request.send<types::ZLTTaxonomyVersion>(cliutil::getClient(cmd)), cmd);
}

void runTaxonomySync(cli::Command& cmd, const std::vector<std::string>&) {
  const bool check = cmd.getBool("check");
  const bool force = cmd.getBool("force");
  const client::Client c = cliutil::getClientWithTimeout(cmd, cliutil::kDefaultTimeout);
  const std::string dir = taxonomyCacheDir();
  if (check) {
    cmd.out() << fmt::format("taxonomy cache {}: {}\n", dir, checkTaxonomy(c, dir));
    return;
  }
  const SyncOutcome outcome = syncTaxonomy(c, dir, force);
  const auto meta = readTaxonomyMeta(dir);
  const std::string version = meta ? versionsText(meta->version) : "unknown";
  const char* done = outcome == SyncOutcome::fresh ? "taxonomy cache already up-to-date" : "taxonomy cache synced";
  cmd.out() << fmt::format("{}: {} (version {})\n", done, dir, version);
}

}  // namespace

void addTaxonomyCommands(cli::Command& taxonomy) {
  auto version = std::make_unique<cli::Command>(
      "version", "Get taxonomy version numbers",
      "Return layer1/layer2/languages version strings for client cache invalidation. MCP: zlt_taxonomy_version");
  version->args = cli::noArgs();
  version->run = runTaxonomyVersion;
  taxonomy.addCommand(std::move(version));

  auto sync = std::make_unique<cli::Command>("sync", "Sync taxonomy JSON files to local cache", kSyncLong);
  sync->args = cli::noArgs();
  sync->flags().addBool("check", '\0', false, "Report cache status without writing");
  sync->flags().addBool("force", '\0', false, "Refetch even when the version matches");
  sync->run = runTaxonomySync;
  taxonomy.addCommand(std::move(sync));
}

}  // namespace tovi::zlt
