#include <cstdlib>
#include <filesystem>

#include "profile/store.h"

namespace tovi::profile {

namespace {

std::string nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::string configPath() {
  namespace fs = std::filesystem;
  const fs::path tail = fs::path("tovi") / "config.yaml";
  if (const auto xdg = nonEmptyEnv("XDG_CONFIG_HOME"); !xdg.empty()) return (fs::path(xdg) / tail).lexically_normal().string();
  if (const auto home = nonEmptyEnv("HOME"); !home.empty())
    return (fs::path(home) / ".config" / tail).lexically_normal().string();
  return (fs::path(".config") / tail).string();
}

std::string configDir() { return std::filesystem::path(configPath()).parent_path().string(); }

std::string configFileIn(const std::string& folder) {
  return (std::filesystem::path(folder) / "config.yaml").string();
}

}  // namespace tovi::profile
