/*
 * Tests the profile store against a fresh temporary folder per test: how the config path is found,
 * how a profile is picked from file and flag, how loading fails or copes with a missing file, what
 * saving writes and with which modes, how the lock file shuts out other holders, and how keys are
 * checked and masked. StoreTest makes a unique root under the system temp folder and removes it
 * when the test ends. folder() names the tovi folder the store functions take, and file() names
 * the config.yaml inside it. The write, read and stat helpers touch the disk directly, so tests
 * see the real bytes and modes. errorText turns any call into its exception message, which most
 * cases compare against.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "profile/check_api_key.h"
#include "profile/config_file.h"
#include "profile/config_lock.h"
#include "profile/config_path.h"
#include "profile/mask_key.h"
#include "profile/resolve_profile.h"
#include "support/without_locks.h"

namespace tovi::profile {
namespace {

namespace fs = std::filesystem;

// A fresh config folder for each test.
class StoreTest : public ::testing::Test {
 protected:
  // Each test object gets its own root, so no file from one test is seen by another; the
  // destructor removes the whole tree, whatever the test left.
  StoreTest() : root_(makeTempDir()) {}
  ~StoreTest() override { fs::remove_all(root_); }

  // mkdtemp edits the XXXXXX in place and creates the folder, which is why a mutable std::string
  // is passed through data(); the returned pointer becomes the path.
  static fs::path makeTempDir() {
    std::string templ = (fs::temp_directory_path() / "tovi-store-XXXXXX").string();
    return mkdtemp(templ.data());
  }

  std::string folder() const { return (root_ / "tovi").string(); }
  fs::path file() const { return root_ / "tovi" / "config.yaml"; }

  // The tovi folder is created first, since an ofstream into a missing folder writes nothing;
  // content goes out as given, with no newline added.
  void writeFile(const std::string& content) const {
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << content;
  }

  // Reading through rdbuf keeps every byte as written; a missing file reads as an empty string.
  std::string readFile() const {
    std::ifstream in(file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Masking with 07777 drops the file-type bits and keeps permission, setuid, setgid and sticky
  // bits, so 0700 and 0600 compare directly; a failed stat is reported as a test failure.
  static unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }

  fs::path root_;
};

// Success and failure compare as one string: the exception message, or "no error" when f returns
// normally.
std::string errorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// The cases show a non-empty XDG folder winning, a trailing slash dropped, a fallback to
// HOME/.config, a relative result when neither is set, and lexical normalising, so "/tmp/./x/../y"
// becomes "/tmp/y" and "." vanishes.
TEST(ConfigPath, Locations) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string want;
  };
  const Case cases[] = {
      {"/tmp/x", "/home/u", "/tmp/x/tovi/config.yaml"},
      {"/tmp/x/", "/home/u", "/tmp/x/tovi/config.yaml"},
      {"", "/home/u", "/home/u/.config/tovi/config.yaml"},
      {nullptr, "/home/u", "/home/u/.config/tovi/config.yaml"},
      {nullptr, "", ".config/tovi/config.yaml"},
      {nullptr, nullptr, ".config/tovi/config.yaml"},
      {"/tmp/./x/../y", "/home/u", "/tmp/y/tovi/config.yaml"},
      {"", "/home/u/../v/", "/home/v/.config/tovi/config.yaml"},
      {"rel//x", "/home/u", "rel/x/tovi/config.yaml"},
      {".", "/home/u", "tovi/config.yaml"},
  };
  for (const auto& c : cases) {
    // An unset variable and an empty one are the same.
    const std::string_view xdg = c.xdg != nullptr ? c.xdg : "";
    const std::string_view home = c.home != nullptr ? c.home : "";
    // configDir is checked twice, once through configFileIn and once against the expected path's
    // parent, so the folder alone ends in tovi.
    EXPECT_EQ(configFileIn(configDir(xdg, home)), c.want);
    EXPECT_EQ(configDir(xdg, home), fs::path(c.want).parent_path().string());
  }
}

TEST_F(StoreTest, ResolveProfile) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    std::string flag;
    std::string want;  // resolved name and key, or the error text
  };
  // This one message covers no file, an empty file, and several profiles with no default; a single
  // profile is picked even without a default.
  const std::string none = "no profile specified and no profiles configured; use 'tovi-cli profile add' to add one";
  const std::string two = "profiles:\n    a:\n        api_key: ka\n    b:\n        api_key: kb\n";
  const Case cases[] = {
      {"no_file_no_name", std::nullopt, "", none},
      {"no_file_named", std::nullopt, "x", R"(profile "x" not found; available profiles: [])"},
      {"empty_file", "", "", none},
      {"only_profile", "profiles:\n    solo:\n        api_key: k1\n", "", "solo k1"},
      {"only_profile_no_key", "profiles:\n    solo:\n", "", "solo "},
      {"two_no_default", two, "", none},
      {"default", "default_profile: b\n" + two, "", "b kb"},
      {"flag_beats_default", "default_profile: b\n" + two, "a", "a ka"},
      {"names_are_case_sensitive", two, "A", R"(profile "A" not found; available profiles: [a b])"},
      {"default_missing", "default_profile: gone\n" + two, "",
       R"(profile "gone" not found; available profiles: [a b])"},
      {"unknown_keys_ignored", "colour: blue\nprofiles:\n    p:\n        api_key: k\n        url: x\n", "p", "p k"},
      {"hand_written_control_key", "profiles:\n    p:\n        api_key: \"K\\r\\nX-Evil: 1\"\n", "",
       R"(profile "p": API key must not hold control characters)"},
  };
  for (const auto& c : cases) {
    // Removing the folder each round keeps a file written by an earlier case from leaking into a
    // case that expects none.
    fs::remove_all(root_ / "tovi");
    if (c.file) writeFile(*c.file);
    const std::string got = errorText([&] {
      const Resolved r = resolveProfile(folder(), c.flag);
      // A successful resolve is thrown as "name key" so that success and failure compare alike; an
      // empty key leaves a trailing space, as in "solo ".
      throw std::runtime_error(r.name + " " + r.profile.apiKey);
    });
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// Loading a missing file gives an empty config and must not create the folder.
TEST_F(StoreTest, MissingFileLoadsEmptyAndCreatesNothing) {
  const Config config = loadConfig(folder());
  EXPECT_EQ(config.defaultProfile, "");
  EXPECT_TRUE(config.profiles.empty());
  EXPECT_FALSE(fs::exists(root_ / "tovi"));
}

// Quoting keeps "730" and "true" as text rather than a number or a boolean.
TEST_F(StoreTest, QuotedNumericNameReadsBackAsText) {
  writeFile("default_profile: \"730\"\nprofiles:\n    \"730\":\n        api_key: \"true\"\n");
  const Config config = loadConfig(folder());
  EXPECT_EQ(config.defaultProfile, "730");
  ASSERT_EQ(config.profiles.count("730"), 1u);
  EXPECT_EQ(config.profiles.at("730").apiKey, "true");
}

// The first two files fail at parsing and at the shape check; only the "parse config file <path>:
// " prefix is compared.
TEST_F(StoreTest, ReadAndParseFailures) {
  const std::string path = file().string();
  writeFile("profiles: [1\n");
  EXPECT_EQ(errorText([this] { loadConfig(folder()); }).rfind("parse config file " + path + ": ", 0), 0u);
  writeFile("profiles: [a, b]\n");
  EXPECT_EQ(errorText([this] { loadConfig(folder()); }).rfind("parse config file " + path + ": ", 0), 0u);
  // Files that yaml-cpp would read only in part.
  const std::string a = "profiles:\n    a:\n        api_key: ka\n";
  // Each file starts with a valid profile a, so a reader that stopped early would return it; the
  // loader must refuse the whole file with the given reason instead.
  const std::pair<std::string, std::string> partial[] = {
      {a + std::string("\0", 1) + "    b:\n        api_key: kb\n", "line 4: NUL byte"},
      {a + "    b:\n        api_key: \"kb\n    c:\n        api_key: kc\n", "a quoted text is not closed"},
      {a + "    b:\n        api_key: 'kb\n", "a quoted text is not closed"},
      {a + "---\nprofiles:\n    b: {}\n", "more than one YAML document"},
      {a + "    a:\n        api_key: kb\n", R"(line 4: profile "a" is listed twice)"},
  };
  for (const auto& [content, want] : partial) {
    writeFile(content);
    EXPECT_EQ(errorText([this] { loadConfig(folder()); }), "parse config file " + path + ": " + want) << content;
  }
  // With a directory where the file should be, loading fails as a read error that carries "is a
  // directory".
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_EQ(errorText([this] { loadConfig(folder()); }),
            "failed to read config file " + path + ": read " + path + ": is a directory");
}

// Each save is compared byte for byte, then loaded back and compared field by field.
TEST_F(StoreTest, SavedContent) {
  struct Case {
    const char* name;
    Config config;
    std::string want;
  };
  // Profiles come out in natural order, so layer2 comes before layer10. Texts YAML would read as a
  // number, a boolean or an empty value are quoted. An empty config still writes both keys.
  const Case cases[] = {
      {"empty", {}, "default_profile: \"\"\nprofiles: {}\n"},
      {"natural_order_and_quoting",
       {"prod", {{"prod", {"sk-1"}}, {"layer10", {"x"}}, {"layer2", {"yk"}}, {"730", {"true"}}, {"dev", {""}}}},
       "default_profile: prod\n"
       "profiles:\n"
       "    \"730\":\n"
       "        api_key: \"true\"\n"
       "    dev:\n"
       "        api_key: \"\"\n"
       "    layer2:\n"
       "        api_key: yk\n"
       "    layer10:\n"
       "        api_key: x\n"
       "    prod:\n"
       "        api_key: sk-1\n"},
  };
  for (const auto& c : cases) {
    saveConfig(folder(), c.config);
    EXPECT_EQ(readFile(), c.want) << c.name;
    const Config back = loadConfig(folder());
    EXPECT_EQ(back.defaultProfile, c.config.defaultProfile) << c.name;
    ASSERT_EQ(back.profiles.size(), c.config.profiles.size()) << c.name;
    for (const auto& [name, profile] : c.config.profiles) EXPECT_EQ(back.profiles.at(name).apiKey, profile.apiKey);
  }
}

// Every folder the save creates, three levels here, must get 0700, and the file 0600.
TEST_F(StoreTest, SaveIsOwnerOnly) {
  const std::string deeper = (root_ / "a" / "b" / "tovi").string();
  const fs::path path = root_ / "a" / "b" / "tovi" / "config.yaml";
  saveConfig(deeper, {"p", {{"p", {"k"}}}});
  for (const auto& dir : {root_ / "a", root_ / "a" / "b", root_ / "a" / "b" / "tovi"})
    EXPECT_EQ(modeOf(dir), 0700u) << dir;
  EXPECT_EQ(modeOf(path), 0600u);

  // A wider older file ends up owner-only, and no temporary file stays behind.
  fs::permissions(path, fs::perms(0644));
  // Saving over a 0644 file must bring it back to 0600.
  saveConfig(deeper, {});
  EXPECT_EQ(modeOf(path), 0600u);
  // One entry in the folder means the config alone, with no temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(StoreTest, SaveFailures) {
  // The folder lies under a plain file, so it cannot be made.
  std::ofstream(root_ / "plain") << "x";
  // The message names the mkdir of the plain file's path, the first part of the path that is not a
  // folder.
  EXPECT_EQ(errorText([this] { saveConfig((root_ / "plain" / "tovi").string(), {}); }),
            "failed to create config directory: mkdir " + (root_ / "plain").string() + ": not a directory");
  // A folder where the file should be cannot be replaced, and the
  // temporary file is cleaned up.
  fs::create_directories(file());
  // With a directory at the config path, the write gets as far as rename, which fails there.
  EXPECT_EQ(errorText([this] { saveConfig(folder(), {}); }),
            "failed to write config file " + file().string() + ": rename " + file().string() + ": is a directory");
  // The single entry is that directory, so the temporary file was removed after the failed rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);
}

// Empty keys and keys that are not valid UTF-8 pass; only control characters are refused: C0 ones
// including NUL and tab, DEL, and the C1 control NEL.
TEST(CheckAPIKey, RefusesEveryControlCharacter) {
  for (const std::string key : {"", "sk-live-abc_DEF.123", "caf\u00e9", "\xff\xfe"}) {
    EXPECT_EQ(errorText([&] { checkAPIKey(key); }), "no error") << key;
  }
  const std::vector<std::string> refused = {"K\r\nX-Evil: 1", "K\n",   "\tK",    std::string("K\0", 2),
                                            "K\x1b[2J",       "K\x7f", "K\u0085"};
  for (const std::string& key : refused) {
    EXPECT_EQ(errorText([&] { checkAPIKey(key); }), "API key must not hold control characters") << key;
  }
}

TEST_F(StoreTest, ConfigLockExcludesOthersUntilReleased) {
  const std::string lockPath = file().string() + ".lock";
  // The open has no O_CREAT, so the lock file must already exist beside config.yaml; a
  // non-blocking exclusive flock fails while another holder has it.
  const auto tryLock = [&] {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
  };
  {
    // Taking the lock creates the folder at 0700 and the lock file at 0600.
    const ConfigLock lock(folder());
    EXPECT_EQ(modeOf(lockPath), 0600u);
    EXPECT_EQ(modeOf(file().parent_path()), 0700u);
    EXPECT_FALSE(tryLock());
  }
  // Once the lock's scope ends, another holder can take it.
  EXPECT_TRUE(tryLock());
}

// Where the file system keeps no locks, a change goes ahead as it would without the lock.
TEST_F(StoreTest, ConfigLockWithoutLocksLetsTheChangeGoAhead) {
  ::tovi::testing::withoutLocks([this] {
    // The lock is taken and the save runs while it is held; the load after the block shows that
    // the save went through.
    const ConfigLock lock(folder());
    saveConfig(folder(), {"p", {{"p", {"k"}}}});
  });
  EXPECT_EQ(loadConfig(folder()).defaultProfile, "p");
}

// Keys of up to eight characters are masked entirely; longer ones keep their first four and last
// four around "****".
TEST(MaskKey, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "****"},
      {"12345678", "****"},
      {"123456789", "1234****6789"},
      {"sk-abcdefghijkl", "sk-a****ijkl"},
  };
  for (const auto& [key, want] : cases) EXPECT_EQ(maskKey(key), want) << key;
}

}  // namespace
}  // namespace tovi::profile
