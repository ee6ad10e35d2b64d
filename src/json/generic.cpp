#include "json/generic.h"

#include <algorithm>

#include "json/value.h"
#include "json/writer.h"

namespace tovi::json {

Generic Generic::object(Object members) {
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Of equal keys the last one counts.
  auto out = members.begin();
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (out != members.begin() && std::prev(out)->first == it->first)
      *std::prev(out) = std::move(*it);
    else if (out++ != it)
      *std::prev(out) = std::move(*it);
  }
  members.erase(out, members.end());
  return Generic(ObjectTag{}, std::move(members));
}

Generic Generic::from(const Value& v) {
  switch (v.kind()) {
    case Kind::Null: return Generic();
    case Kind::Bool: return Generic(v.asBool());
    case Kind::Number: return Generic(v.asDouble());
    case Kind::String: return Generic(v.asString());
    case Kind::Array: {
      Array items;
      items.reserve(v.size());
      for (const Value& item : v.items()) items.push_back(from(item));
      return Generic(std::move(items));
    }
    case Kind::Object: {
      Object members;
      members.reserve(v.size());
      for (const Member m : v.members()) members.emplace_back(std::string(m.key), from(m.value));
      return object(std::move(members));
    }
  }
  return Generic();
}

const Generic* Generic::find(std::string_view key) const {
  if (!isObject()) return nullptr;
  const Object& members = asObject();
  auto it = std::lower_bound(members.begin(), members.end(), key,
                             [](const auto& member, std::string_view k) { return member.first < k; });
  return it != members.end() && it->first == key ? &it->second : nullptr;
}

void Generic::write(Writer& w) const {
  switch (v_.index()) {
    case 0: w.null(); break;
    case 1: w.boolean(asBool()); break;
    case 2: w.number(asNumber()); break;
    case 3: w.string(asString()); break;
    case 4:
      w.beginArray();
      for (const Generic& item : asArray()) item.write(w);
      w.endArray();
      break;
    case 5:
      w.beginObject();
      for (const auto& [key, value] : asObject()) {
        w.key(key);
        value.write(w);
      }
      w.endObject();
      break;
  }
}

void writeGeneric(Writer& w, const Value& v) {
  switch (v.kind()) {
    case Kind::Null: w.null(); break;
    case Kind::Bool: w.boolean(v.asBool()); break;
    case Kind::Number: w.number(v.asDouble()); break;
    case Kind::String: w.string(v.asString()); break;
    case Kind::Array:
      w.beginArray();
      for (const Value& item : v.items()) writeGeneric(w, item);
      w.endArray();
      break;
    case Kind::Object: {
      std::vector<std::pair<std::string_view, const Value*>> members;
      members.reserve(v.size());
      for (const Member m : v.members()) members.emplace_back(m.key, &m.value);
      auto byName = [](const auto& a, const auto& b) { return a.first < b.first; };
      if (!std::is_sorted(members.begin(), members.end(), byName))
        std::stable_sort(members.begin(), members.end(), byName);
      w.beginObject();
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;  // a later one counts
        w.key(members[i].first);
        writeGeneric(w, *members[i].second);
      }
      w.endObject();
      break;
    }
  }
}

}  // namespace tovi::json
