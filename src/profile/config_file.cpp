#include <fmt/format.h>

#include <optional>

#include "errors/errors.h"
#include "files/files.h"
#include "profile/store.h"

namespace tovi::profile {

Config loadConfig(const std::string& folder) {
  const std::string path = configFileIn(folder);
  std::optional<std::string> content;
  try {
    content = files::readFileIfExists(path);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to read config file {}", path));
  }
  if (!content) return {};
  try {
    return parseConfig(*content);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("parse config file {}", path));
  }
}

void saveConfig(const std::string& folder, const Config& config) {
  const std::string path = configFileIn(folder);
  try {
    files::makeDirs(files::folderOf(path), 0700);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to create config directory");
  }
  std::string content;
  try {
    content = serializeConfig(config);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to serialize config");
  }
  try {
    // Through a link, so that a config.yaml kept with the user's dotfiles stays a link.
    files::replaceFile(files::followLinks(path), content, 0600);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to write config file {}", path));
  }
}

}  // namespace tovi::profile
