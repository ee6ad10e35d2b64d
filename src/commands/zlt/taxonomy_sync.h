// The local taxonomy cache: the service's three taxonomy files and their versions, kept in
// the configuration folder so that skills can read them without calling the service.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "cli/command.h"
#include "client/client.h"

namespace tovi::zlt {

// The version text of each taxonomy name.
using TaxonomyVersions = std::map<std::string, std::string>;

// meta.json: the versions at the last refresh and when the cache was last refreshed or confirmed.
struct TaxonomyMeta {
  TaxonomyVersions version;
  std::chrono::system_clock::time_point fetchedAt;
};

enum class SyncOutcome { fresh, synced };

// profile::configDir() + "/taxonomy".
std::string taxonomyCacheDir();

// None when meta.json cannot be read or decoded.
std::optional<TaxonomyMeta> readTaxonomyMeta(const std::string& dir);
void writeTaxonomyMeta(const std::string& dir, const TaxonomyMeta& meta);
// Each of the three taxonomy files exists and is not empty.
bool cacheFilesExist(const std::string& dir);

// "map[languages:3 layer1:12 layer2:7]": the entries in key order.
std::string versionsText(const TaxonomyVersions& versions);

// The service's versions: "fetch taxonomy version: ..." or "parse taxonomy version: ...".
TaxonomyVersions fetchTaxonomyVersion(const client::Client& client);

// Confirms the cache when its versions match (re-stamping meta.json), else refetches the three
// files, writing meta.json last so that an interrupted refresh is redone next time.
SyncOutcome syncTaxonomy(const client::Client& client, const std::string& dir, bool force);

// "up-to-date", "missing — ..." or "stale — ..."; writes nothing.
std::string checkTaxonomy(const client::Client& client, const std::string& dir);

// Refreshes an incomplete or day-old cache in passing; failures only warn on standard error.
void ensureTaxonomyCache(const cli::Command& cmd);

}  // namespace tovi::zlt
