// zlt taxonomy version and sync end to end: the local cache, its refresh and its status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

// The two taxonomy routes the CLI calls: the version route answers a flat map of names to version
// strings, and the files route answers a bundle holding a version map and one value per taxonomy.
constexpr const char* kVersionPath = "/api/v1/zlt/taxonomy/version";
constexpr const char* kFilesPath = "/api/v1/zlt/taxonomy/files";
// kVersionsText is how the CLI prints kVersions in its status lines: keys in sorted order inside
// map[...], whatever order the JSON gave them.
constexpr const char* kVersions = R"({"layer1": "12", "layer2": "7", "languages": "3"})";
constexpr const char* kVersionsText = "map[languages:3 layer1:12 layer2:7]";
// Each taxonomy is stored byte for byte as the service sent it.
constexpr const char* kFiles = R"({"version": {"layer1": "12", "layer2": "7", "languages": "3"}, "files": {
  "layer1": {"dims": ["complexity_preference",  "challenge_seeking"]},
  "layer2": [ {"genre": "rpg"} ],
  "languages": {"en": "English", "zh": "\u7b80\u4f53"}}})";
// Each entry is the value kFiles holds for that taxonomy, kept as raw text: the double space and
// the backslash escape must survive, so a cache built by re-encoding the JSON would fail these
// checks.
const std::vector<std::pair<std::string, std::string>> kFileContents = {
    {"layer1.json", R"({"dims": ["complexity_preference",  "challenge_seeking"]})"},
    {"layer2.json", R"([ {"genre": "rpg"} ])"},
    {"languages.json", R"({"en": "English", "zh": "\u7b80\u4f53"})"},
};

class ZltTaxonomyTest : public PanelTest {
 protected:
  // The cache lives under the test's own home folder, so every test starts with no cache unless it
  // writes one.
  std::string cacheDir() const { return home.path() + "/config/tovi/taxonomy"; }
  std::string cached(const std::string& name) const { return readFile(cacheDir() + "/" + name); }

  // A complete cache with these versions, stamped at fetchedAt.
  void writeCache(const std::string& versionsJSON, const std::string& fetchedAt) {
    // meta.json is written on one line here, unlike the CLI's indented layout; kMetaLayout
    // therefore matches only a meta.json that the CLI itself wrote, which later tests use to tell
    // whether a run rewrote it.
    for (const auto& [name, content] : kFileContents) writeFile(cacheDir() + "/" + name, content);
    writeFile(cacheDir() + "/meta.json", R"({"version": )" + versionsJSON + R"(, "fetched_at": ")" + fetchedAt + "\"}");
  }

  // Collects the path of every request recorded since the last mock.reset(), failing the test on
  // any non-GET or any query string; the list grows across runs that share a mock.
  std::vector<std::string> requestPaths() const {
    std::vector<std::string> paths;
    for (const auto& req : mock.requests()) {
      EXPECT_EQ(req.method, "GET");
      EXPECT_EQ(req.query, "") << "taxonomy requests carry no query";
      paths.push_back(req.path);
    }
    return paths;
  }

  // Any name besides the meta file and the three taxonomy files fails the check, such as a
  // leftover from writing a file elsewhere and moving it in.
  void expectNoStrayFiles() const {
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "meta.json" || name == "layer1.json" || name == "layer2.json" || name == "languages.json")
          << name;
    }
  }
};

// Formats a time point as a UTC stamp to the second; strftime returns how many characters it
// wrote, which sizes the string, and "2020-01-01T00:00:00Z" needs 20 of the 32 bytes.
std::string iso(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char buf[32];
  return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

// The CLI's meta.json: two-space indent, version keys sorted, and an RFC 3339 stamp; group 2 is an
// optional fraction that cannot end in 0, and group 3 is the zone, either Z or an offset such as
// +09:00.
const std::regex kMetaLayout(
    "\\{\n  \"version\": \\{\n    \"languages\": \"3\",\n    \"layer1\": \"12\",\n    \"layer2\": \"7\"\n  \\},\n"
    "  \"fetched_at\": \"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d*[1-9])?)(Z|[+-]\\d\\d:\\d\\d)\"\n\\}");

TEST_F(ZltTaxonomyTest, SyncFillsAnEmptyCacheThenConfirmsIt) {
  useTestProfile();
  mock.on("GET", kVersionPath, dataReply(kVersions));
  mock.on("GET", kFilesPath, dataReply(kFiles));

  // With TZ set to UTC the stamp's zone must come out as Z, which the check of group 3 below
  // relies on.
  auto first = run({"zlt", "taxonomy", "sync"}, {{"TZ", "UTC"}});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out, "taxonomy cache synced: " + cacheDir() + " (version " + kVersionsText + ")\n");
  // An empty cache costs the version request first, then the files request.
  EXPECT_EQ(requestPaths(), (std::vector<std::string>{kVersionPath, kFilesPath}));
  for (const auto& [name, content] : kFileContents) {
    EXPECT_EQ(cached(name), content) << name;
    EXPECT_EQ(fileMode(cacheDir() + "/" + name), 0644u) << name;
  }
  const std::string meta = cached("meta.json");
  std::smatch stamp;
  ASSERT_TRUE(std::regex_match(meta, stamp, kMetaLayout)) << meta;
  EXPECT_EQ(stamp[3], "Z");
  expectNoStrayFiles();

  // Unchanged versions: one request, only meta.json rewritten with a later stamp, in local time.
  auto second = run({"zlt", "taxonomy", "sync"}, {{"TZ", "JST-9"}});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "taxonomy cache already up-to-date: " + cacheDir() + " (version " + kVersionsText + ")\n");
  // Two requests from the first run plus the single version request of this one.
  EXPECT_EQ(requestPaths().size(), 3u);
  const std::string restamped = cached("meta.json");
  std::smatch local;
  ASSERT_TRUE(std::regex_match(restamped, local, kMetaLayout)) << restamped;
  // The POSIX zone "JST-9" lies nine hours ahead of UTC, so the local stamp must carry +09:00; the
  // zone alone already makes restamped differ from meta.
  EXPECT_EQ(local[3], "+09:00");
  EXPECT_NE(restamped, meta);
  for (const auto& [name, content] : kFileContents) EXPECT_EQ(cached(name), content) << name;

  // --force refetches even so.
  auto forced = run({"zlt", "taxonomy", "sync", "--force"});
  EXPECT_EQ(forced.out, "taxonomy cache synced: " + cacheDir() + " (version " + kVersionsText + ")\n");
  // Three earlier requests plus one version and one files request from the forced run.
  EXPECT_EQ(requestPaths().size(), 5u);
  expectNoStrayFiles();
}

TEST_F(ZltTaxonomyTest, SyncRefetchesAnIncompleteOrChangedCache) {
  struct Case {
    std::string name;
    std::string metaVersions;
    std::string emptyFile;  // a cache file cut to 0 bytes
  };
  // Each case leaves the versions current in a different way or not at all: a 0-byte file, an
  // older layer1, a map lacking languages; all three must lead to a full refetch.
  const std::vector<Case> cases = {
      {"empty file", kVersions, "layer2.json"},
      {"changed version", R"({"layer1": "11", "layer2": "7", "languages": "3"})", ""},
      {"missing version", R"({"layer1": "12", "layer2": "7"})", ""},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", kVersionPath, dataReply(kVersions));
    mock.on("GET", kFilesPath, dataReply(kFiles));
    // A stamp of now keeps the cache's age out of it, so only the case's own defect can cause the
    // refetch; mock.reset() above restarts the request count at zero.
    writeCache(c.metaVersions, iso(std::chrono::system_clock::now()));
    if (!c.emptyFile.empty()) writeFile(cacheDir() + "/" + c.emptyFile, "");
    auto r = run({"zlt", "taxonomy", "sync"});
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_EQ(r.out, "taxonomy cache synced: " + cacheDir() + " (version " + kVersionsText + ")\n") << c.name;
    EXPECT_EQ(mock.requests().size(), 2u) << c.name;
    // layer2.json is the file the first case emptied, so its content proves the refetch rewrote
    // it.
    EXPECT_EQ(cached("layer2.json"), R"([ {"genre": "rpg"} ])") << c.name;
  }
}

TEST_F(ZltTaxonomyTest, SyncStoresTheVersionRequestsMapWhenTheBundleHasNone) {
  useTestProfile();
  mock.on("GET", kVersionPath, dataReply(kVersions));
  // The bundle's version map is empty; kMetaLayout hard-codes 3, 12 and 7, so the stored versions
  // must come from the version request.
  mock.on("GET", kFilesPath, dataReply(R"({"version": {}, "files": {"layer1": [], "layer2": [], "languages": {}}})"));
  auto r = run({"zlt", "taxonomy", "sync"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_match(cached("meta.json"), kMetaLayout)) << cached("meta.json");
  EXPECT_EQ(cached("layer1.json"), "[]");
}

TEST_F(ZltTaxonomyTest, SyncFailuresLeaveTheCacheAlone) {
  struct Case {
    std::string name;
    Reply version;
    Reply files;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"bundle without languages", dataReply(kVersions),
       dataReply(R"({"version": {}, "files": {"layer1": [], "layer2": []}})"),
       "Error: taxonomy files response missing \"languages\"\n"},
      {"files refused", dataReply(kVersions), Reply{500, R"({"message":"boom"})"},
       "Error: fetch taxonomy files: API error (500): boom\n"},
      {"files undecodable", dataReply(kVersions), dataReply(R"({"files": []})"), ""},
      {"version refused", Reply{503, R"({"message":"down"})"}, dataReply(kFiles),
       "Error: fetch taxonomy version: API error (503): down\n"},
      {"version undecodable", dataReply(R"({"layer1": 12})"), dataReply(kFiles), ""},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", kVersionPath, c.version);
    mock.on("GET", kFilesPath, c.files).optional();  // a refused or undecodable version stops before the files
    // Every failure is run twice, plain and with --check, against a cache folder that does not
    // exist.
    for (std::string flags : {"", "--check"}) {
      std::vector<std::string> args = {"zlt", "taxonomy", "sync"};
      if (!flags.empty()) args.push_back(flags);
      auto r = run(args);
      // With --check only the version request matters: when it answers 200 with a map that
      // decodes, the check merely reports a missing cache.
      if (flags == "--check" && c.version.status == 200 && c.name != "version undecodable") {
        EXPECT_EQ(r.status, 0) << c.name;  // --check never fetches the files
        continue;
      }
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_EQ(r.out, "") << c.name;
      if (!c.err.empty()) {
        EXPECT_EQ(r.err, c.err) << c.name;
      } else {
        // A decoding failure's message is not pinned here, only its prefix, picked by which answer
        // failed to decode; rfind from position 0 tests for a starting match.
        const std::string context =
            c.name == "version undecodable" ? "parse taxonomy version: " : "parse taxonomy files: ";
        EXPECT_EQ(r.err.rfind("Error: " + context, 0), 0u) << c.name << r.err;
      }
    }
    // No failing run, in either mode, creates the cache folder.
    EXPECT_FALSE(fileExists(cacheDir())) << c.name;
  }
}

TEST_F(ZltTaxonomyTest, CheckReportsWithoutWriting) {
  struct Case {
    std::string name;
    bool cache;
    std::string metaVersions;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"missing", false, "", "missing — run 'zlt taxonomy sync'"},
      {"up to date", true, kVersions, "up-to-date"},
      {"stale", true, R"({"layer1": "11", "layer2": "7"})",
       "stale — local map[layer1:11 layer2:7], remote map[languages:3 layer1:12 layer2:7]; run 'zlt taxonomy sync'"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", kVersionPath, dataReply(kVersions));
    // Each case starts from no cache; only the version route is registered, so --force fetching
    // files would fail the run.
    std::filesystem::remove_all(cacheDir());
    // A stamp years old shows that --check refreshes nothing by age, and finding it again
    // afterwards shows meta.json was left untouched.
    const std::string stamp = "2020-01-01T00:00:00Z";
    if (c.cache) writeCache(c.metaVersions, stamp);
    // --check wins over --force.
    auto r = run({"zlt", "taxonomy", "sync", "--check", "--force"});
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_EQ(r.out, "taxonomy cache " + cacheDir() + ": " + c.status + "\n");
    EXPECT_EQ(mock.onlyRequest().path, kVersionPath);
    // The folder exists exactly when the case wrote it: the check creates none.
    EXPECT_EQ(fileExists(cacheDir()), c.cache) << c.name;
    if (c.cache) {
      EXPECT_NE(cached("meta.json").find(stamp), std::string::npos) << c.name;
    }
  }
  // A 0-byte file makes the cache incomplete.
  writeCache(kVersions, "2020-01-01T00:00:00Z");
  writeFile(cacheDir() + "/languages.json", "");
  mock.on("GET", kVersionPath, dataReply(kVersions));
  EXPECT_EQ(run({"zlt", "taxonomy", "sync", "--check"}).out,
            "taxonomy cache " + cacheDir() + ": missing — run 'zlt taxonomy sync'\n");
  // So does a meta.json that is no regular file, which is not waited on.
  writeCache(kVersions, "2020-01-01T00:00:00Z");
  std::filesystem::remove(cacheDir() + "/meta.json");
  // A FIFO at meta.json's name; opening it to read would block with no writer, so a prompt
  // "missing" answer shows the type is checked first.
  ASSERT_EQ(::mkfifo((cacheDir() + "/meta.json").c_str(), 0600), 0);
  EXPECT_EQ(run({"zlt", "taxonomy", "sync", "--check"}).out,
            "taxonomy cache " + cacheDir() + ": missing — run 'zlt taxonomy sync'\n");
}

TEST_F(ZltTaxonomyTest, StatusLinesEscapeTheVersionTexts) {
  // As JSON sends it: it would retitle the terminal, clear it and forge an error line.
  const std::string hostile = R"(12\u001b]0;pwned\u0007\u001b[2J\nError: forged)";
  const std::string hostileVersions = R"({"layer1": ")" + hostile + R"(", "layer2": "7", "languages": "3"})";
  const std::string shown = R"(map[languages:3 layer1:12\u001b]0;pwned\u0007\u001b[2J\u000aError: forged layer2:7])";
  struct Case {
    std::string name;
    std::string remote;  // the version answer
    std::string cached;  // meta.json's versions; empty: no cache
    std::vector<std::string> flags;
    std::string before;  // the line before the folder
    std::string after;   // and after it
  };
  // The hostile map is shown in each place it can appear: after a sync, for an up-to-date cache,
  // and on either side of a stale report.
  const std::vector<Case> cases = {
      {"synced", hostileVersions, "", {}, "taxonomy cache synced: ", " (version " + shown + ")\n"},
      {"fresh",
       hostileVersions,
       hostileVersions,
       {},
       "taxonomy cache already up-to-date: ",
       " (version " + shown + ")\n"},
      {"stale, remote",
       hostileVersions,
       kVersions,
       {"--check"},
       "taxonomy cache ",
       ": stale — local " + std::string(kVersionsText) + ", remote " + shown + "; run 'zlt taxonomy sync'\n"},
      {"stale, local",
       kVersions,
       hostileVersions,
       {"--check"},
       "taxonomy cache ",
       ": stale — local " + shown + ", remote " + kVersionsText + "; run 'zlt taxonomy sync'\n"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", kVersionPath, dataReply(c.remote));
    // Fetched only by a sync that finds the cache stale.
    mock.on("GET", kFilesPath,
            dataReply(R"({"version": )" + c.remote + R"(, "files": {"layer1": [1], "layer2": [2], "languages": {}}})"))
        .optional();
    std::filesystem::remove_all(cacheDir());
    if (!c.cached.empty()) writeCache(c.cached, iso(std::chrono::system_clock::now()));
    std::vector<std::string> args = {"zlt", "taxonomy", "sync"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, c.before + cacheDir() + c.after) << c.name;
  }
}

TEST_F(ZltTaxonomyTest, VersionRefreshesAnOldCacheInPassing) {
  using std::chrono::hours;
  const auto now = std::chrono::system_clock::now();
  struct Case {
    std::string name;
    std::string fetchedAt;  // empty: no cache
    std::string cachedVersions;
    std::vector<std::string> paths;
  };
  // 23 hours counts as fresh and 25 as old; a stamp in the future or one that parses is kept,
  // while an unparseable stamp costs a full refetch like a missing cache, and a files request,
  // when made, comes between two version requests.
  const std::vector<Case> cases = {
      {"fresh", iso(now - hours(23)), kVersions, {kVersionPath}},
      {"from the future", iso(now + hours(24)), kVersions, {kVersionPath}},
      {"old, unchanged", iso(now - hours(25)), kVersions, {kVersionPath, kVersionPath}},
      {"old, changed", iso(now - hours(25)), R"({"layer1": "1"})", {kVersionPath, kFilesPath, kVersionPath}},
      {"absent", "", "", {kVersionPath, kFilesPath, kVersionPath}},
      {"stamp not RFC 3339", "yesterday", kVersions, {kVersionPath, kFilesPath, kVersionPath}},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", kVersionPath, dataReply(kVersions));
    mock.on("GET", kFilesPath, dataReply(kFiles)).optional();  // a cache kept as it is fetches no files
    std::filesystem::remove_all(cacheDir());
    if (!c.fetchedAt.empty()) writeCache(c.cachedVersions, c.fetchedAt);
    // The response language is asked for but never sent: the request loop below expects no query
    // on any taxonomy request.
    auto r = run({"zlt", "taxonomy", "version", "--response-language", "zh"});
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, "Field      Value\nlayer1     12\nlayer2     7\nlanguages  3\n") << c.name;
    std::vector<std::string> paths;
    for (const auto& req : mock.requests()) {
      EXPECT_EQ(req.query, "") << c.name;
      paths.push_back(req.path);
    }
    EXPECT_EQ(paths, c.paths) << c.name;
    // A match means the CLI wrote meta.json during this run, since writeCache's one-line layout
    // never matches; only the two kept caches stay as written.
    EXPECT_TRUE(std::regex_match(cached("meta.json"), kMetaLayout) ==
                (c.name != "fresh" && c.name != "from the future"))
        << c.name;
  }
}

TEST_F(ZltTaxonomyTest, VersionOnlyWarnsWhenTheRefreshFails) {
  useTestProfile();
  mock.on("GET", kVersionPath, dataReply(kVersions));
  mock.on("GET", kFilesPath, Reply{500, R"({"message":"boom"})"});
  // With -o json the versions keep the service's order, layer1 first, unlike the sorted map in
  // status lines.
  auto r = run({"-o", "json", "zlt", "taxonomy", "version"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "[taxonomy] cache refresh failed (query unaffected, existing cache stays usable): "
            "fetch taxonomy files: API error (500): boom\n");
  EXPECT_EQ(r.out, "{\n  \"layer1\": \"12\",\n  \"layer2\": \"7\",\n  \"languages\": \"3\"\n}\n");
  // The failed refresh leaves no partial cache behind, though the query itself succeeds.
  EXPECT_FALSE(fileExists(cacheDir()));
}

// No profile is set up here, so no request may reach the mock.
TEST_F(ZltTaxonomyTest, WithoutAProfile) {
  const std::string noProfile =
      "no profile specified and no profiles configured; use 'tovi-cli profile add' to add one";
  auto version = run({"zlt", "taxonomy", "version"});
  EXPECT_EQ(version.status, 1);
  // version warns that the refresh was skipped before failing with the same reason, while sync
  // --check only fails.
  EXPECT_EQ(version.err, "[taxonomy] cache refresh skipped: " + noProfile + "\nError: " + noProfile + "\n");
  auto sync = run({"zlt", "taxonomy", "sync", "--check"});
  EXPECT_EQ(sync.status, 1);
  EXPECT_EQ(sync.err, "Error: " + noProfile + "\n");
  EXPECT_TRUE(mock.requests().empty());
}

}  // namespace
}  // namespace tovi::testing
