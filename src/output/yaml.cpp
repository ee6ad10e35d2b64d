#include "output/yaml.h"

#include <yaml-cpp/yaml.h>

#include "json/generic.h"
#include "text/natural_order.h"
#include "text/number.h"
#include "text/yaml_scalar.h"

namespace tovi::output {

namespace {

void emitText(YAML::Emitter& e, std::string_view s) {
  if (text::yamlNeedsQuotes(s)) e << YAML::DoubleQuoted;
  e << std::string(s);
}

bool naturalOrder(std::string_view a, std::string_view b) { return text::naturalLess(a, b); }

// Emits the generic form as the walk visits it.
class YAMLEmitter : public json::SortedVisitor {
 public:
  explicit YAMLEmitter(YAML::Emitter& e) : e_(e) {}
  void scalar(const json::Value& v) override {
    switch (v.kind()) {
      case json::Kind::Null: e_ << YAML::Null; break;
      case json::Kind::Bool: e_ << v.asBool(); break;
      case json::Kind::String: emitText(e_, v.asString()); break;
      default: e_ << (v.isInexactInteger() ? std::string(v.raw()) : text::shortestNumber(v.asDouble())); break;
    }
  }
  void beginArray(std::size_t size) override {
    if (size == 0) e_ << YAML::Flow;
    e_ << YAML::BeginSeq;
  }
  void endArray() override { e_ << YAML::EndSeq; }
  void beginObject(std::size_t size) override {
    if (size == 0) e_ << YAML::Flow;
    e_ << YAML::BeginMap;
  }
  void key(std::string_view name) override {
    e_ << YAML::Key;
    emitText(e_, name);
    e_ << YAML::Value;
  }
  void endObject() override { e_ << YAML::EndMap; }

 private:
  YAML::Emitter& e_;
};

}  // namespace

std::string yamlText(const json::Value& v) {
  YAML::Emitter e;
  e.SetIndent(2);
  e.SetNullFormat(YAML::LowerNull);
  e.SetBoolFormat(YAML::TrueFalseBool);
  YAMLEmitter emitter(e);
  // Byte order first, so keys that the natural order counts as equal keep a fixed order.
  json::walkSorted(v, emitter, naturalOrder);
  std::string out = e.c_str();
  out += '\n';
  return out;
}

}  // namespace tovi::output
