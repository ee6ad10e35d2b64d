#include <yaml-cpp/yaml.h>

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "errors/errors.h"
#include "files/files.h"
#include "profile/store.h"
#include "text/quote.h"
#include "text/yaml_scalar.h"

namespace tovi::profile {

namespace {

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
  for (const auto& entry : profiles) {
    // A name given twice would keep only one of its keys, and the next save would drop the other.
    const std::string name = textOf(entry.first);
    if (!config.profiles.emplace(name, profileOf(entry.second)).second) {
      throw errors::Error(fmt::format("line {}: profile {} is listed twice", entry.first.Mark().line + 1,
                                      text::quote(name)));
    }
  }
  return config;
}

// The one document of the file, or an error where yaml-cpp would take less than the whole
// text, so that no save ever writes back a file with part of it missing.
YAML::Node parseWhole(const std::string& content) {
  if (const auto nul = content.find('\0'); nul != std::string::npos) {
    const auto line = std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
    throw errors::Error(fmt::format("line {}: NUL byte", line));
  }
  const std::vector<YAML::Node> documents = YAML::LoadAll(content);
  if (documents.size() > 1) throw errors::Error("more than one YAML document");
  // yaml-cpp reads a quoted text that is never closed as running to the end of the input;
  // a document end marker after the content turns that into an error.
  try {
    YAML::LoadAll(content + "\n...\n");
  } catch (const YAML::Exception&) {
    throw errors::Error("a quoted text is not closed");
  }
  return documents.empty() ? YAML::Node() : documents.front();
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

}  // namespace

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
    return configOf(parseWhole(*content));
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
