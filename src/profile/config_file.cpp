#include "profile/config_file.h"

#include <cstddef>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/files.h"
#include "files/local_file.h"
#include "files/temp_file.h"
#include "profile/config_path.h"
#include "profile/config_reader.h"
#include "profile/config_writer.h"

namespace tovi::profile {
namespace {

// Far beyond any real file (a profile takes a few dozen bytes), so that a huge file is refused
// before it is read.
constexpr std::size_t kMaxConfigSize = std::size_t{16} << 20;

}  // namespace

Config loadConfig(const std::string& folder) {
  const std::string path = configFileIn(folder);
  std::optional<std::string> content;
  try {
    content = files::readLocalFile(path, kMaxConfigSize);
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
    // The write first removes what killed saves left beside the file, copies of the keys among them.
    files::replaceFile(files::followLinks(path), content, 0600);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to write config file {}", path));
  }
}

}  // namespace tovi::profile
