#include "output/yaml.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "json/generic.h"
#include "json/writer.h"
#include "text/natural_order.h"
#include "text/number.h"
#include "text/yaml_scalar.h"

namespace tovi::output {

namespace {

void emitText(YAML::Emitter& e, const std::string& s) {
  if (text::yamlNeedsQuotes(s)) e << YAML::DoubleQuoted;
  e << s;
}

void emit(YAML::Emitter& e, const json::Generic& g) {
  if (g.isNull()) {
    e << YAML::Null;
  } else if (g.isBool()) {
    e << g.asBool();
  } else if (g.isNumber()) {
    e << text::shortestNumber(g.asNumber());
  } else if (g.isString()) {
    emitText(e, g.asString());
  } else if (g.isArray()) {
    if (g.asArray().empty()) e << YAML::Flow;
    e << YAML::BeginSeq;
    for (const json::Generic& item : g.asArray()) emit(e, item);
    e << YAML::EndSeq;
  } else {
    std::vector<const std::pair<std::string, json::Generic>*> members;
    for (const auto& m : g.asObject()) members.push_back(&m);
    // Byte order first, so keys that the natural order counts as equal keep a fixed order.
    std::stable_sort(members.begin(), members.end(),
                     [](const auto* a, const auto* b) { return text::naturalLess(a->first, b->first); });
    if (members.empty()) e << YAML::Flow;
    e << YAML::BeginMap;
    for (const auto* m : members) {
      e << YAML::Key;
      emitText(e, m->first);
      e << YAML::Value;
      emit(e, m->second);
    }
    e << YAML::EndMap;
  }
}

}  // namespace

std::string yamlText(const json::Value& v) {
  YAML::Emitter e;
  e.SetIndent(2);
  e.SetNullFormat(YAML::LowerNull);
  e.SetBoolFormat(YAML::TrueFalseBool);
  emit(e, json::Generic::from(v));
  std::string out = e.c_str();
  out += '\n';
  return out;
}

}  // namespace tovi::output
