// The profile store: config.yaml with named API keys, and the choice of a command's profile.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "text/natural_order.h"

namespace tovi::profile {

struct Profile {
  std::string apiKey;  // sent as the Bearer token; may be empty
  bool operator==(const Profile&) const = default;
};

// The whole configuration file. Profiles keep the file's natural key order.
struct Config {
  std::string defaultProfile;
  std::map<std::string, Profile, text::NaturalLess> profiles;
  bool operator==(const Config&) const = default;
};

// <xdgConfigHome>/tovi/config.yaml, else <home>/.config/tovi/config.yaml, else the relative
// .config/tovi/config.yaml, from the values of XDG_CONFIG_HOME and HOME (empty: not set). The
// program resolves it once at start-up; everything below takes the folder it was given.
std::string configPath(std::string_view xdgConfigHome, std::string_view home);

// The folder of configPath().
std::string configDir(std::string_view xdgConfigHome, std::string_view home);

// config.yaml in the folder.
std::string configFileIn(const std::string& folder);

// Reads and parses the folder's config.yaml; a missing file is the empty configuration. Refuses,
// before reading it, what is not a regular file (after links) and a file over 16 MiB.
Config loadConfig(const std::string& folder);

// The configuration a config.yaml text holds. Refuses ("line N: ...") what a save would write back
// with part of it missing or changed: a NUL byte, an unclosed quote, a second document, a key or
// profile given twice, a merge key; and nesting deeper than 64 levels, which no config needs and
// which the YAML scanner would take quadratic time over.
Config parseConfig(std::string_view content);

// Writes the whole file (owner-only, through a temporary file and a rename), under the ConfigLock:
// the temporary files that killed saves left are removed first.
void saveConfig(const std::string& folder, const Config& config);

// Held around every load-change-save of the configuration: an exclusive advisory lock on
// "config.yaml.lock" beside it (0600), so that concurrent changes follow one another and none
// is lost. Readers need none, as saves replace the file whole. Creates the folder as a save would.
class ConfigLock {
 public:
  explicit ConfigLock(const std::string& folder);
  ~ConfigLock();
  ConfigLock(const ConfigLock&) = delete;
  ConfigLock& operator=(const ConfigLock&) = delete;

 private:
  int fd_;
};

// Refuses a key that holds a control character (C0, DEL or C1): it goes into a request
// header, where CR or LF would add headers or whole requests of the key's making.
void checkAPIKey(std::string_view key);

// The YAML text that saveConfig writes.
std::string serializeConfig(const Config& config);

struct Resolved {
  Profile profile;  // a copy
  std::string name;
};

// The profile named by --profile, else the default, else the only one; its key passed checkAPIKey.
Resolved resolveProfile(const std::string& folder, const std::string& name);

// "abcd****wxyz" for keys longer than 8 bytes, else "****"; its control characters escaped for the
// terminal, as for every text shown from the file.
std::string maskKey(std::string_view key);

}  // namespace tovi::profile
