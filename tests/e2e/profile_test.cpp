// The profile commands end to end: what they print and the configuration file they leave.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_runner.h"
#include "support/without_locks.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLongKey = "sk-live-abcdefghijkl";  // 20 characters
constexpr const char* kShortKey = "12345678";

// The list's rule: 44 box-drawing characters.
std::string rule() {
  std::string line;
  for (int i = 0; i < 44; ++i) line += "\u2500";
  return line + "\n";
}

std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

class ProfileTest : public CliTest {
 protected:
  // A runaway run is killed after 15 s, far beyond any sound run even under a sanitizer on a busy
  // machine, so that it fails its case instead of hanging or growing until the machine gives out.
  RunResult runBounded(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    RunOptions options;
    options.signal = {SIGKILL, [start] { return std::chrono::steady_clock::now() - start > std::chrono::seconds(15); }};
    return run(args, {}, options);
  }

  // No full key may reach the terminal, whatever the command.
  static void expectNoKeyShown(const RunResult& r, const std::string& label) {
    for (const std::string key : {kLongKey, kShortKey}) {
      EXPECT_EQ(r.out.find(key), std::string::npos) << label;
      EXPECT_EQ(r.err.find(key), std::string::npos) << label;
    }
  }
};

TEST_F(ProfileTest, LifeCycleLeavesAnOwnerOnlyFile) {
  struct Step {
    std::vector<std::string> args;
    std::string out;
    std::string file;  // the configuration afterwards; empty: no file
  };
  const std::string threeProfiles =
      "default_profile: work\n"
      "profiles:\n"
      "    home:\n"
      "        api_key: \"12345678\"\n"
      "    lab:\n"
      "        api_key: \"\"\n"
      "    work:\n"
      "        api_key: sk-live-abcdefghijkl\n";
  const std::vector<Step> steps = {
      {{"profile", "list"}, "(no profiles configured; use 'tovi-cli profile add' to add one)\n", ""},
      {{"profile", "add", "work", "--key", kLongKey},
       "profile \"work\" added (set as default)\n",
       "default_profile: work\nprofiles:\n    work:\n        api_key: sk-live-abcdefghijkl\n"},
      {{"profile", "add", "home", "--key", kShortKey},
       "profile \"home\" added\n",
       "default_profile: work\nprofiles:\n    home:\n        api_key: \"12345678\"\n"
       "    work:\n        api_key: sk-live-abcdefghijkl\n"},
      {{"-o", "json", "profile", "add", "lab", "--key", ""}, "profile \"lab\" added\n", threeProfiles},
      {{"profile", "list"},
       "Default profile: work\n"
       "\n"
       "NAME                  API KEY\n" +
           rule() +
           " home                 ****\n"
           " lab                  ****\n"
           "*work                 sk-l****ijkl\n",
       threeProfiles},
      {{"profile", "set-default", "home"},
       "\u2713 Default profile set to \"home\"\n",
       "default_profile: home\nprofiles:\n    home:\n        api_key: \"12345678\"\n    lab:\n        api_key: \"\"\n"
       "    work:\n        api_key: sk-live-abcdefghijkl\n"},
      {{"profile", "remove", "lab"},
       "profile \"lab\" removed\n",
       "default_profile: home\nprofiles:\n    home:\n        api_key: \"12345678\"\n"
       "    work:\n        api_key: sk-live-abcdefghijkl\n"},
      {{"profile", "remove", "home"},
       "profile \"home\" removed\n  new default profile: \"work\"\n",
       "default_profile: work\nprofiles:\n    work:\n        api_key: sk-live-abcdefghijkl\n"},
      {{"profile", "remove", "work"}, "profile \"work\" removed\n", "default_profile: \"\"\nprofiles: {}\n"},
      {{"profile", "list"},
       "(no profiles configured; use 'tovi-cli profile add' to add one)\n",
       "default_profile: \"\"\nprofiles: {}\n"},
  };
  for (const auto& step : steps) {
    const std::string label = joined(step.args);
    const RunResult r = run(step.args);
    EXPECT_EQ(r.status, 0) << label << ": " << r.err;
    EXPECT_EQ(r.out, step.out) << label;
    EXPECT_EQ(r.err, "") << label;
    expectNoKeyShown(r, label);
    if (step.file.empty()) {
      EXPECT_FALSE(fileExists(configPath())) << label;
      continue;
    }
    EXPECT_EQ(readFile(configPath()), step.file) << label;
    EXPECT_EQ(fileMode(configPath()), 0600u) << label;
  }
  EXPECT_EQ(fileMode(home.path() + "/config/tovi"), 0700u);
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(ProfileTest, DefaultRulesOfAddAndList) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> profiles;
    std::string defaultProfile;
    std::vector<std::string> args;
    std::string out;
    std::string defaultLine;  // the file's first line afterwards
  };
  const std::vector<Case> cases = {
      {"several profiles, no default: add sets none",
       {{"a", "key-a"}, {"b", "key-b"}},
       "",
       {"profile", "add", "c", "--key", "key-c"},
       "profile \"c\" added\n",
       "default_profile: \"\""},
      {"an existing default stays",
       {{"a", "key-a"}},
       "a",
       {"profile", "add", "b", "--key", "key-b"},
       "profile \"b\" added\n",
       "default_profile: a"},
      {"a default naming no profile marks no row",
       {{"a", kLongKey}, {"a-much-longer-profile-name", kShortKey}},
       "gone",
       {"profile", "list"},
       "Default profile: gone\n\nNAME                  API KEY\n" + rule() +
           " a                    sk-l****ijkl\n"
           " a-much-longer-profile-name  ****\n",
       "default_profile: \"gone\""},  // as written: list saves nothing
  };
  for (const auto& c : cases) {
    writeProfiles(c.profiles, c.defaultProfile);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    expectNoKeyShown(r, c.name);
    const std::string file = readFile(configPath());
    EXPECT_EQ(file.substr(0, file.find('\n')), c.defaultLine) << c.name;
  }
}

TEST_F(ProfileTest, FailuresLeaveTheFileUnchanged) {
  const std::string config =
      "default_profile: work\nprofiles:\n    home:\n        api_key: \"12345678\"\n"
      "    work:\n        api_key: sk-live-abcdefghijkl\n";
  const std::string withNul = config.substr(0, 60) + std::string("\0", 1) + config.substr(60);  // in line 4
  struct Case {
    std::vector<std::string> args;
    std::string err;        // empty: any parse error; ": ...": the parse error after the path
    std::string file = "";  // the file before and after; empty: the config above
  };
  const std::vector<Case> cases = {
      {{"profile", "add", "work", "--key", "other"},
       "Error: profile \"work\" already exists; use 'profile remove work' first\n"},
      {{"profile", "add", "new"}, "Error: required flag(s) \"key\" not set\n"},
      {{"profile", "add", "--key", "k"}, "Error: accepts 1 arg(s), received 0\n"},
      {{"profile", "add", "a", "b", "--key", "k"}, "Error: accepts 1 arg(s), received 2\n"},
      {{"profile", "list", "extra"}, "Error: unknown command \"extra\" for \"tovi-cli profile list\"\n"},
      {{"profile", "set-default", "nope"}, "Error: profile \"nope\" not found\n"},
      {{"profile", "set-default"}, "Error: accepts 1 arg(s), received 0\n"},
      {{"profile", "remove", "Work"}, "Error: profile \"Work\" not found\n"},
      {{"profile", "remove", "home", "work"}, "Error: accepts 1 arg(s), received 2\n"},
      {{"-o", "xml", "profile", "remove", "home"},
       "Error: invalid --output \"xml\": must be one of table, json, yaml\n"},
      {{"profile", "add", "new", "--key", "k"}, "", "profiles: [unclosed\n"},
      // Files read only in part would lose the rest on the next save.
      {{"profile", "add", "new", "--key", "k"}, ": line 4: NUL byte", withNul},
      {{"profile", "list"}, ": line 4: NUL byte", withNul},
      {{"profile", "remove", "home"},
       ": a quoted text is not closed",
       "default_profile: work\nprofiles:\n    home:\n        api_key: \"1234\n    work:\n        api_key: k\n"},
      {{"profile", "add", "x\ny", "--key", "k\r\nX-Evil: 1"}, "Error: API key must not hold control characters\n"},
      // YAML cannot carry it, so the file would not read back.
      {{"profile", "add", "caf\xe9", "--key", "k"},
       "Error: failed to serialize config: a profile name or API key is not valid UTF-8\n"},
  };
  for (const auto& c : cases) {
    const std::string before = c.file.empty() ? config : c.file;
    writeFile(configPath(), before);
    const RunResult r = run(c.args);
    const std::string label = joined(c.args);
    EXPECT_EQ(r.status, 1) << label;
    EXPECT_EQ(r.out, "") << label;
    if (c.err.empty()) {
      EXPECT_EQ(r.err.rfind("Error: parse config file " + configPath() + ": ", 0), 0u) << label << ": " << r.err;
    } else if (c.err[0] == ':') {
      EXPECT_EQ(r.err, "Error: parse config file " + configPath() + c.err + "\n") << label;
    } else {
      EXPECT_EQ(r.err, c.err) << label;
    }
    expectNoKeyShown(r, label);
    EXPECT_EQ(readFile(configPath()), before) << label;
  }
}

// Whatever the bytes, a command that reads the file ends at once with one parse error line, and
// nothing is written: a save would drop what a lenient reading left out (the second of two equal
// keys, what a merge key brought in).
TEST_F(ProfileTest, RefusedFilesEndAtOnceAndStayUnchanged) {
  const std::string work = "profiles:\n    work:\n        api_key: sk-live-abcdefghijkl\n";
  const std::string block = "did not find expected node content while parsing a block node";
  const std::string flow = "did not find expected node content while parsing a flow node";
  struct Case {
    std::string file;
    std::string err;  // after "parse config file PATH: "
  };
  const std::vector<Case> cases = {
      {",", "line 1: " + block},
      {",: \\", "line 1: " + block},
      {"[:", "line 1: " + flow},
      {"]", "line 1: " + block},
      {"{", "line 2: " + flow},
      {"- [", "line 2: " + flow},
      {"*a", "line 1: alias *a names no anchor"},
      {"&a [*a]", "line 1: alias *a names no anchor"},
      {"\"", "a quoted text is not closed"},
      {"\xff", "line 1: invalid leading UTF-8 octet"},
      {"\t", "line 1: found character that cannot start any token while scanning for the next token"},
      {"a: b: c", "line 1: mapping values are not allowed in this context"},
      {"default_profile: work\ndefault_profile: home\n" + work, "line 2: key \"default_profile\" is listed twice"},
      {work + "profiles:\n    home:\n        api_key: \"12345678\"\n", "line 4: key \"profiles\" is listed twice"},
      {work + "        api_key: \"12345678\"\n", "line 4: key \"api_key\" is listed twice"},
      {work + "    work: {}\n", "line 4: profile \"work\" is listed twice"},
      {work + "extra:\n    deeper: {a: 1, a: 2}\n", "line 5: key \"a\" is listed twice"},
      {"base: &b {api_key: k}\n<<: *b\n" + work, "line 2: merge keys (<<) are not supported"},
      {"base: &b {work: {api_key: k}}\nprofiles:\n    <<: *b\n", "line 3: merge keys (<<) are not supported"},
      {"base: &b {api_key: k}\n" + work + "    home:\n        <<: *b\n", "line 6: merge keys (<<) are not supported"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"profile", "add", "new", "--key", kShortKey}, {"apps", "get", "730"}}) {
      writeFile(configPath(), c.file);
      const RunResult r = runBounded(args);
      const std::string label = joined(args) + " over " + c.file;
      EXPECT_EQ(r.status, 1) << label;
      EXPECT_EQ(r.out, "") << label;
      EXPECT_EQ(r.err, "Error: parse config file " + configPath() + ": " + c.err + "\n") << label;
      EXPECT_EQ(readFile(configPath()), c.file) << label;
    }
  }
  EXPECT_TRUE(mock.requests().empty());
}

// Every command reads the file, so whatever lies at its name must end each of them at once: a
// FIFO would block, a device would be read without end, a huge file would be read whole.
TEST_F(ProfileTest, ConfigThatIsNoRegularFileOrTooLargeEndsAtOnce) {
  const std::string path = configPath();
  const std::string readFailure = "Error: failed to read config file " + path + ": ";
  const std::string notRegular = readFailure + "not a regular file\n";
  constexpr std::uintmax_t kLimit = std::uintmax_t{16} << 20;
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, notRegular},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, notRegular},
      {"a link to /dev/urandom", [&] { fs::create_symlink("/dev/urandom", path); }, notRegular},
      {"a folder", [&] { fs::create_directory(path); }, readFailure + "read " + path + ": is a directory\n"},
      {"a file over 16 MiB",
       [&] {
         writeFile(path, "");
         fs::resize_file(path, kLimit + 1);  // sparse
       },
       readFailure + "larger than 16 MiB\n"},
      {"a file of 16 MiB",
       [&] {
         writeFile(path, "");
         fs::resize_file(path, kLimit);
       },
       "Error: parse config file " + path + ": line 1: NUL byte\n"},
  };
  for (const auto& c : cases) {
    fs::create_directories(fs::path(path).parent_path());
    c.make();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"profile", "add", "new", "--key", kShortKey}, {"apps", "get", "730"}}) {
      const RunResult r = runBounded(args);
      const std::string label = joined(args) + " over " + c.name;
      EXPECT_EQ(r.status, 1) << label;
      EXPECT_EQ(r.out, "") << label;
      EXPECT_EQ(r.err, c.err) << label;
    }
    fs::remove_all(path);
  }
  EXPECT_TRUE(mock.requests().empty());
}

// A config folder that is a file is no missing configuration: reading it fails, and so does a
// change, with nothing written.
TEST_F(ProfileTest, AConfigFolderThatIsAFileFails) {
  const std::string xdg = home.path() + "/xdg-file";
  writeFile(xdg, "mine\n");
  const std::string path = xdg + "/tovi/config.yaml";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"profile", "list"}, "Error: failed to read config file " + path + ": open " + path + ": not a directory\n"},
      {{"profile", "add", "work", "--key", kShortKey},
       "Error: failed to create config directory: mkdir " + xdg + ": not a directory\n"},
  };
  for (const auto& [args, err] : cases) {
    const RunResult r = run(args, {{"XDG_CONFIG_HOME", xdg}});
    EXPECT_EQ(r.status, 1) << joined(args);
    EXPECT_EQ(r.out, "") << joined(args);
    EXPECT_EQ(r.err, err) << joined(args);
  }
  EXPECT_EQ(readFile(xdg), "mine\n");
}

// A save killed before its rename leaves a copy of the keys beside the file, under the
// temporaries' marked name: the next save removes it, and never a user's file of a like name.
TEST_F(ProfileTest, SaveRemovesWhatKilledSavesLeftAndNothingElse) {
  useTestProfile();
  const std::string folder = fs::path(configPath()).parent_path().string();
  const std::string leftover = folder + "/.config.yaml.tovi-tmp-ab12cd";
  writeFile(leftover, readFile(configPath()));
  const std::set<std::string> users = {".config.yaml.backup", ".config.yaml.mine01", ".config.yaml.Ab12Cd"};
  for (const std::string& name : users) writeFile(folder + "/" + name, "mine\n");
  const RunResult r = run({"profile", "add", "work", "--key", kLongKey});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fileExists(leftover));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  std::set<std::string> expected = users;
  expected.insert({"config.yaml", "config.yaml.lock"});
  EXPECT_EQ(names, expected);
  for (const std::string& name : users) EXPECT_EQ(readFile(folder + "/" + name), "mine\n") << name;
}

// A key reaches a request header, where CR or LF would add headers or a second request.
TEST_F(ProfileTest, KeysWithControlCharactersNeverReachTheService) {
  const std::string refused = "API key must not hold control characters";
  for (const std::string key : {"K\r\nX-Evil: 1", "K\n\nGET /admin HTTP/1.1", "\tK", "K\x1b[2J", "K\x7f", "K\u0085"}) {
    const RunResult r = run({"profile", "add", "p", "--key", key});
    EXPECT_EQ(r.status, 1) << key;
    EXPECT_EQ(r.out, "") << key;
    EXPECT_EQ(r.err, "Error: " + refused + "\n") << key;
    EXPECT_FALSE(fileExists(configPath())) << key;
  }
  // A key written into the file by hand is refused before anything is sent.
  for (const std::string yamlKey : {"\"K\\r\\nX-Evil: 1\"", "\"K\\x1b]0;title\\x07\"", "\"\\0\""}) {
    writeFile(configPath(), "profiles:\n    hand:\n        api_key: " + yamlKey + "\n");
    const RunResult r = run({"apps", "get", "730"});
    EXPECT_EQ(r.status, 1) << yamlKey;
    EXPECT_EQ(r.out, "") << yamlKey;
    EXPECT_EQ(r.err, "Error: profile \"hand\": " + refused + "\n") << yamlKey;
  }
  EXPECT_TRUE(mock.requests().empty());
}

// Every change holds the lock on config.yaml.lock across its load and save, so none is lost.
// Where the file system keeps no locks, a change goes ahead as it would without the lock.
TEST_F(ProfileTest, ChangesWhereTheFileSystemKeepsNoLocks) {
  RunResult r;
  withoutLocks([&] { r = run({"profile", "add", "work", "--key", kLongKey}); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "profile \"work\" added (set as default)\n");
  EXPECT_EQ(readFile(configPath()),
            "default_profile: work\nprofiles:\n    work:\n        api_key: " + std::string(kLongKey) + "\n");
}

TEST_F(ProfileTest, ConcurrentAddsKeepEveryProfile) {
  constexpr int kRuns = 20;
  std::vector<std::string> names, keys;
  for (int i = 0; i < kRuns; ++i) {
    names.push_back(std::string("p").append(std::to_string(i)));
    keys.push_back(std::string("key-").append(std::to_string(i)));
  }
  std::vector<RunResult> results(kRuns);
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i) {
    runs.emplace_back([&, i] { results[i] = run({"profile", "add", names[i], "--key", keys[i]}); });
  }
  for (auto& t : runs) t.join();
  const std::string file = readFile(configPath());
  int defaults = 0;
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(results[i].status, 0) << names[i] << ": " << results[i].err;
    defaults += results[i].out.find("(set as default)") != std::string::npos;
    EXPECT_NE(file.find("    " + names[i] + ":\n        api_key: " + keys[i] + "\n"), std::string::npos)
        << names[i] << " lost:\n"
        << file;
  }
  EXPECT_EQ(defaults, 1);  // only the first of the runs found no profile
  EXPECT_EQ(fileMode(configPath() + ".lock"), 0600u);
}

}  // namespace
}  // namespace tovi::testing
