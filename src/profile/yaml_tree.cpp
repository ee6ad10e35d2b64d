#include "profile/yaml_tree.h"

#include <yaml.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <new>
#include <unordered_set>

#include "errors/errors.h"
#include "text/quote.h"

namespace tovi::profile {

namespace {

using Kind = YamlNode::Kind;

// No config is more than a few levels deep. libyaml's scanner spends time in proportion to the
// open flow collections on every token, so deeper nesting is refused as soon as it is seen.
constexpr std::size_t kMaxDepth = 64;

errors::Error errorAt(std::size_t line, std::string_view what) {
  return errors::Error(fmt::format("line {}: {}", line, what));
}

std::size_t lineOf(const yaml_mark_t& mark) { return mark.line + 1; }

std::size_t lineAt(std::string_view text, std::size_t offset) {
  const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
  return static_cast<std::size_t>(std::count(text.begin(), end, '\n')) + 1;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {
    if (yaml_parser_initialize(&parser_) == 0) throw std::bad_alloc();
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  ~Parser() { yaml_parser_delete(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // The next event, which the caller deletes.
  yaml_event_t next() {
    yaml_event_t event;
    if (yaml_parser_parse(&parser_, &event) == 0) throw problem();
    return event;
  }

 private:
  errors::Error problem() const {
    if (parser_.error == YAML_MEMORY_ERROR) throw std::bad_alloc();
    const std::string_view problem = parser_.problem ? parser_.problem : "not YAML";
    const std::string_view context = parser_.context ? parser_.context : "";
    if (context == "while scanning a quoted scalar" &&
        (problem == "found unexpected end of stream" || problem == "found unexpected document indicator")) {
      return errors::Error("a quoted text is not closed");
    }
    // The reader (encoding) reports a byte offset, the others a mark.
    const std::size_t line =
        parser_.error == YAML_READER_ERROR ? lineAt(text_, parser_.problem_offset) : lineOf(parser_.problem_mark);
    return errorAt(line, context.empty() ? std::string(problem) : fmt::format("{} {}", problem, context));
  }

  yaml_parser_t parser_;
  std::string_view text_;
};

class Event {
 public:
  explicit Event(Parser& parser) : event_(parser.next()) {}
  ~Event() { yaml_event_delete(&event_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  const yaml_event_t& operator*() const { return event_; }
  const yaml_event_t* operator->() const { return &event_; }

 private:
  yaml_event_t event_;
};

std::string anchorOf(const yaml_char_t* anchor) { return anchor ? reinterpret_cast<const char*>(anchor) : ""; }

bool isNullText(std::string_view s) { return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL"; }

class TreeBuilder {
 public:
  YamlTree take(Parser& parser) {
    int documents = 0;
    for (;;) {
      const Event event(parser);
      switch (event->type) {
        case YAML_DOCUMENT_START_EVENT:
          if (++documents > 1) throw errors::Error("more than one YAML document");
          break;
        case YAML_SCALAR_EVENT: addScalar(*event); break;
        case YAML_SEQUENCE_START_EVENT: open(Kind::sequence, *event, event->data.sequence_start.anchor); break;
        case YAML_MAPPING_START_EVENT: open(Kind::mapping, *event, event->data.mapping_start.anchor); break;
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: close(); break;
        case YAML_ALIAS_EVENT: addAlias(*event); break;
        case YAML_STREAM_END_EVENT: return std::move(tree_);
        default: break;
      }
    }
  }

 private:
  struct Open {
    std::size_t node;
    std::string anchor;
    bool profiles;
    std::optional<std::string> key;  // a mapping's key waiting for its value
    std::unordered_set<std::string> keys;
  };

  void addScalar(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    YamlNode node;
    node.line = lineOf(event.start_mark);
    node.text.assign(reinterpret_cast<const char*>(scalar.value), scalar.length);
    node.plain = scalar.style == YAML_PLAIN_SCALAR_STYLE && scalar.tag == nullptr;
    node.null = node.plain && isNullText(node.text);
    const std::size_t index = push(std::move(node));
    if (scalar.anchor) anchors_[anchorOf(scalar.anchor)] = index;
    place(index, lineOf(event.start_mark));
  }

  void open(Kind kind, const yaml_event_t& event, const yaml_char_t* anchor) {
    if (open_.size() == kMaxDepth) {
      throw errorAt(lineOf(event.start_mark), fmt::format("nested deeper than {} levels", kMaxDepth));
    }
    YamlNode node;
    node.kind = kind;
    node.line = lineOf(event.start_mark);
    const std::size_t index = push(std::move(node));
    // The mapping under the top-level "profiles" holds profile names.
    const bool profiles = kind == Kind::mapping && open_.size() == 1 && open_[0].key == "profiles";
    place(index, lineOf(event.start_mark));
    open_.push_back({index, anchorOf(anchor), profiles, std::nullopt, {}});
  }

  // A collection's anchor counts from its end on, so that no alias leads into itself.
  void close() {
    if (!open_.back().anchor.empty()) anchors_[open_.back().anchor] = open_.back().node;
    open_.pop_back();
  }

  void addAlias(const yaml_event_t& event) {
    const std::string name = anchorOf(event.data.alias.anchor);
    const auto found = anchors_.find(name);
    if (found == anchors_.end()) {
      throw errorAt(lineOf(event.start_mark), fmt::format("alias *{} names no anchor", name));
    }
    place(found->second, lineOf(event.start_mark));
  }

  std::size_t push(YamlNode node) {
    tree_.nodes.push_back(std::move(node));
    return tree_.nodes.size() - 1;
  }

  // Hangs a finished or opened node into its parent: the root, a sequence item, or a key or value.
  void place(std::size_t index, std::size_t line) {
    if (open_.empty()) {
      tree_.root = index;
      return;
    }
    Open& parent = open_.back();
    if (tree_.nodes[parent.node].kind == Kind::sequence) return;
    if (parent.key) {
      tree_.nodes[parent.node].entries.push_back({std::move(*parent.key), index});
      parent.key.reset();
      return;
    }
    const YamlNode& key = tree_.nodes[index];
    if (key.kind != Kind::scalar) throw errorAt(line, "expected a text");
    // A merge key would mix another mapping's keys in, which the next save would write out
    // under this one.
    if (key.plain && key.text == "<<") throw errorAt(line, "merge keys (<<) are not supported");
    std::string text = key.null ? std::string() : key.text;
    // The first of two equal keys is the one read; the next save would drop the other.
    if (!parent.keys.insert(text).second) {
      throw errorAt(line, fmt::format("{} {} is listed twice", parent.profiles ? "profile" : "key", text::quote(text)));
    }
    parent.key = std::move(text);
  }

  YamlTree tree_;
  std::vector<Open> open_;
  std::map<std::string, std::size_t> anchors_;
};

}  // namespace

const YamlNode* YamlTree::member(const YamlNode& mapping, std::string_view key) const {
  for (const auto& entry : mapping.entries) {
    if (entry.key == key) return &nodes[entry.value];
  }
  return nullptr;
}

YamlTree readYamlTree(std::string_view text) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) throw errorAt(lineAt(text, nul), "NUL byte");
  Parser parser(text);
  return TreeBuilder().take(parser);
}

}  // namespace tovi::profile
