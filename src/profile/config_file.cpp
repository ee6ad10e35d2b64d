#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "errors/errors.h"
#include "profile/store.h"
#include "text/yaml_scalar.h"

namespace tovi::profile {

namespace {

// "<op> <path>: <reason>", the reason taken from errno.
errors::Error systemError(std::string_view op, std::string_view path) {
  std::string reason = std::strerror(errno);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return errors::Error(fmt::format("{} {}: {}", op, path, reason));
}

// The whole file, or nullopt when it does not exist.
std::optional<std::string> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw systemError("open", path);
  }
  std::string content;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto failure = systemError("read", path);
      ::close(fd);
      throw failure;
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

errors::Error shapeError(const YAML::Node& node, std::string_view expected) {
  return errors::Error(fmt::format("line {}: expected {}", node.Mark().line + 1, expected));
}

std::string textOf(const YAML::Node& node) {
  if (!node || node.IsNull()) return {};
  if (!node.IsScalar()) throw shapeError(node, "a text");
  return node.Scalar();
}

Profile profileOf(const YAML::Node& node) {
  if (!node || node.IsNull()) return {};
  if (!node.IsMap()) throw shapeError(node, "a mapping");
  return {textOf(node["api_key"])};
}

Config configOf(const YAML::Node& root) {
  Config config;
  if (!root || root.IsNull()) return config;
  if (!root.IsMap()) throw shapeError(root, "a mapping");
  config.defaultProfile = textOf(root["default_profile"]);
  const YAML::Node profiles = root["profiles"];
  if (!profiles || profiles.IsNull()) return config;
  if (!profiles.IsMap()) throw shapeError(profiles, "a mapping");
  for (const auto& entry : profiles) config.profiles.insert_or_assign(textOf(entry.first), profileOf(entry.second));
  return config;
}

void emitText(YAML::Emitter& out, const std::string& s) {
  // yaml-cpp leaves texts such as 730 or true plain, which would read back as
  // other types. The style is set emitter-wide because its per-value
  // manipulator misplaces blanks at indentation 4.
  if (text::yamlNeedsQuotes(s)) {
    out.SetStringFormat(YAML::DoubleQuoted);
    out << s;
    out.SetStringFormat(YAML::Auto);
  } else {
    out << s;
  }
}

// mkdir -p with owner-only folders.
void createDirectories(const std::filesystem::path& dir) {
  std::error_code ignored;
  if (dir.empty() || std::filesystem::is_directory(dir, ignored)) return;
  createDirectories(dir.parent_path());
  if (::mkdir(dir.c_str(), 0700) == 0) return;
  if (errno == EEXIST && !std::filesystem::is_directory(dir, ignored)) errno = ENOTDIR;
  if (errno != EEXIST) throw systemError("mkdir", dir.string());
}

// Writes content next to path and renames it over path, so that a reader
// never sees half a file and the result is 0600 whatever the old file was.
void replaceFile(const std::string& path, const std::string& content) {
  const std::filesystem::path target(path);
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw systemError("open", temp);
  auto fail = [&](std::string_view op) {
    const auto failure = systemError(op, temp);
    ::close(fd);
    ::unlink(temp.c_str());
    throw failure;
  };
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, 0600) != 0) fail("chmod");
  if (::fsync(fd) != 0) fail("sync");
  if (::close(fd) != 0) {
    const auto failure = systemError("close", temp);
    ::unlink(temp.c_str());
    throw failure;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const auto failure = systemError("rename", path);
    ::unlink(temp.c_str());
    throw failure;
  }
}

}  // namespace

Config loadConfig() {
  const std::string path = configPath();
  std::optional<std::string> content;
  try {
    content = readFile(path);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to read config file {}", path));
  }
  if (!content) return {};
  try {
    return configOf(YAML::Load(*content));
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("parse config file {}", path));
  }
}

std::string serializeConfig(const Config& config) {
  YAML::Emitter out;
  out.SetIndent(4);
  out << YAML::BeginMap << YAML::Key << "default_profile" << YAML::Value;
  emitText(out, config.defaultProfile);
  out << YAML::Key << "profiles" << YAML::Value;
  if (config.profiles.empty()) out << YAML::Flow;
  out << YAML::BeginMap;
  for (const auto& [name, profile] : config.profiles) {
    out << YAML::Key;
    emitText(out, name);
    out << YAML::Value << YAML::BeginMap << YAML::Key << "api_key" << YAML::Value;
    emitText(out, profile.apiKey);
    out << YAML::EndMap;
  }
  out << YAML::EndMap << YAML::EndMap;
  if (!out.good()) throw errors::Error(out.GetLastError());
  return std::string(out.c_str()) + "\n";
}

void saveConfig(const Config& config) {
  const std::string path = configPath();
  try {
    createDirectories(std::filesystem::path(path).parent_path());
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
    replaceFile(path, content);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to write config file {}", path));
  }
}

}  // namespace tovi::profile
