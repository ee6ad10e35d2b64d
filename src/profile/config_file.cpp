#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "errors/errors.h"
#include "files/files.h"
#include "profile/store.h"

namespace tovi::profile {
namespace {

// Far beyond any real file (a profile takes a few dozen bytes), so that a huge file is refused
// before it is read.
constexpr std::size_t kMaxConfigSize = std::size_t{16} << 20;

}  // namespace

Config loadConfig(const std::string& folder) {
  using Outcome = files::RegularFileRead::Outcome;
  const std::string path = configFileIn(folder);
  files::RegularFileRead file;
  try {
    file = files::readRegularFile(path, kMaxConfigSize);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to read config file {}", path));
  }
  switch (file.outcome) {
    case Outcome::missing: return {};
    case Outcome::notRegular: throw errors::Error(fmt::format("config file {} is not a regular file", path));
    case Outcome::tooLarge:
      throw errors::Error(fmt::format("config file {} is larger than {} MiB", path, kMaxConfigSize >> 20));
    case Outcome::read: break;
  }
  try {
    return parseConfig(file.content);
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
    const std::string target = files::followLinks(path);
    // A temporary of an earlier save that no save holds is a killed run's, holding a copy of the
    // keys.
    const std::string name = std::filesystem::path(target).filename().string();
    files::removeAbandonedTemps(files::folderOf(target),
                                [&name](std::string_view replaced) { return replaced == name; });
    files::replaceFile(target, content, 0600);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to write config file {}", path));
  }
}

}  // namespace tovi::profile
