/*
 * Turns the tree from readYamlTree into a Config, checking each node's kind and throwing "line N:
 * expected ..." where it is wrong. A missing or null node at any level gives the empty value, so
 * an empty file, a null profiles entry and a null profile all load.
 */
#include "profile/config_reader.h"

#include <fmt/format.h>

#include "errors/errors.h"
#include "profile/yaml_tree.h"

namespace tovi::profile {

namespace {

using Kind = YamlNode::Kind;

errors::Error shapeError(const YamlNode& node, std::string_view expected) {
  return errors::Error(fmt::format("line {}: expected {}", node.line, expected));
}

std::string textOf(const YamlNode* node) {
  if (!node || node->null) return {};
  if (node->kind != Kind::scalar) throw shapeError(*node, "a text");
  return node->text;
}

Profile profileOf(const YamlTree& tree, const YamlNode& node) {
  if (node.null) return {};
  if (node.kind != Kind::mapping) throw shapeError(node, "a mapping");
  return {textOf(tree.member(node, "api_key"))};
}

Config configOf(const YamlTree& tree) {
  Config config;
  if (!tree.root || tree.at(*tree.root).null) return config;
  const YamlNode& root = tree.at(*tree.root);
  if (root.kind != Kind::mapping) throw shapeError(root, "a mapping");
  config.defaultProfile = textOf(tree.member(root, "default_profile"));
  const YamlNode* profiles = tree.member(root, "profiles");
  if (!profiles || profiles->null) return config;
  if (profiles->kind != Kind::mapping) throw shapeError(*profiles, "a mapping");
  // Entries go in the tree's order, and the map resorts them naturally. emplace never replaces a
  // name that is already present.
  for (const auto& [name, value] : profiles->entries) config.profiles.emplace(name, profileOf(tree, tree.at(value)));
  return config;
}

}  // namespace

Config parseConfig(std::string_view content) { return configOf(readYamlTree(content)); }

}  // namespace tovi::profile
