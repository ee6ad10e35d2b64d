// The one YAML document of a config.yaml text as a small tree, read with libyaml's event parser,
// which stays bounded in memory on any input, and in time once the nesting is bounded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::profile {

struct YamlNode {
  enum class Kind { scalar, sequence, mapping };
  struct Entry {
    std::string key;  // a mapping's keys are texts, each once
    std::size_t value;
  };
  Kind kind = Kind::scalar;
  std::size_t line = 0;        // 1-based, where the node starts
  bool null = false;           // a plain ~, null, Null, NULL or nothing
  bool plain = false;          // a scalar written without quotes or a tag
  std::string text;            // a scalar's value
  std::vector<Entry> entries;  // a mapping's members in file order; a sequence keeps none
};

// Nodes by index; an alias is the index of the node it names, so nothing is ever copied out.
struct YamlTree {
  std::vector<YamlNode> nodes;
  std::optional<std::size_t> root;  // none for a text without a document

  const YamlNode& at(std::size_t index) const { return nodes[index]; }
  // The value of a mapping's key, or none.
  const YamlNode* member(const YamlNode& mapping, std::string_view key) const;
};

// Refuses, besides what is not YAML, what a save would silently drop or change: a NUL byte, a
// second document, a key given twice in one mapping (the names under "profiles" are profiles),
// a merge key, a key that is not a text, an alias without its anchor; and collections nested more
// than 64 deep, at the first that passes the limit. Most errors begin "line N: "; an unclosed
// quote and a second document are named without a line.
YamlTree readYamlTree(std::string_view text);

}  // namespace tovi::profile
