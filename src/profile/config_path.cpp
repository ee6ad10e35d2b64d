#include <filesystem>

#include "profile/store.h"

namespace tovi::profile {

std::string configPath(std::string_view xdgConfigHome, std::string_view home) {
  namespace fs = std::filesystem;
  const fs::path tail = fs::path("tovi") / "config.yaml";
  if (!xdgConfigHome.empty()) return (fs::path(xdgConfigHome) / tail).lexically_normal().string();
  if (!home.empty()) return (fs::path(home) / ".config" / tail).lexically_normal().string();
  return (fs::path(".config") / tail).string();
}

std::string configDir(std::string_view xdgConfigHome, std::string_view home) {
  return std::filesystem::path(configPath(xdgConfigHome, home)).parent_path().string();
}

std::string configFileIn(const std::string& folder) { return (std::filesystem::path(folder) / "config.yaml").string(); }

}  // namespace tovi::profile
