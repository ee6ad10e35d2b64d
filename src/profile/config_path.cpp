#include "profile/config_path.h"

#include "files/normal_path.h"

namespace tovi::profile {
namespace {

constexpr std::string_view kConfigFile = "config.yaml";
constexpr std::string_view kConfigTail = "tovi/config.yaml";

// The relative path under the folder, with one separator between them ("" is the working folder).
std::string within(std::string_view folder, std::string_view relative) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += relative;
  return path;
}

// The path of config.yaml, worked out on the texts: every run computes the config folder, and
// the rules are few.
std::string configPath(std::string_view xdgConfigHome, std::string_view home) {
  if (!xdgConfigHome.empty()) return files::normalPath(within(xdgConfigHome, kConfigTail));
  if (!home.empty()) return files::normalPath(within(within(home, ".config"), kConfigTail));
  return within(".config", kConfigTail);
}

}  // namespace

std::string configDir(std::string_view xdgConfigHome, std::string_view home) {
  const std::string path = configPath(xdgConfigHome, home);
  return path.substr(0, path.size() - kConfigFile.size() - 1);
}

std::string configFileIn(const std::string& folder) { return within(folder, kConfigFile); }

}  // namespace tovi::profile
