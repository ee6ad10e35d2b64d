#include "commands/zlt/request_body.h"

#include "commands/zlt/files.h"
#include "errors/errors.h"
#include "json/json.h"

namespace tovi::zlt {
namespace {

template <class Fill>
std::string jsonText(Fill fill) {
  std::string out;
  json::Writer w(out);
  fill(w);
  return out;
}

}  // namespace

void RequestBody::set(const std::string& key, std::string_view text) {
  members_[key] = jsonText([&](json::Writer& w) { w.string(text); });
}

void RequestBody::set(const std::string& key, std::int64_t n) { members_[key] = std::to_string(n); }

void RequestBody::set(const std::string& key, bool b) { members_[key] = b ? "true" : "false"; }

void RequestBody::set(const std::string& key, double x) {
  try {
    members_[key] = json::formatFloatJSON(x);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to serialize request body");
  }
}

void RequestBody::set(const std::string& key, const std::vector<std::string>& texts) {
  members_[key] = jsonText([&](json::Writer& w) {
    w.beginArray();
    for (const auto& t : texts) w.string(t);
    w.endArray();
  });
}

void RequestBody::set(const std::string& key, const std::vector<std::int64_t>& numbers) {
  members_[key] = jsonText([&](json::Writer& w) {
    w.beginArray();
    for (auto n : numbers) w.integer(n);
    w.endArray();
  });
}

void RequestBody::setRaw(const std::string& key, std::string json) { members_[key] = std::move(json); }

const std::string* RequestBody::raw(const std::string& key) const {
  const auto it = members_.find(key);
  return it == members_.end() ? nullptr : &it->second;
}

client::Body RequestBody::toBody() const {
  client::Body body;
  for (const auto& [key, json] : members_) body.setRaw(key, json);
  return body;
}

RequestBody readRequestFile(const std::string& path) {
  std::string content;
  try {
    content = readFile(path);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot read --request-file " + path);
  }
  RequestBody body;
  try {
    const json::Document doc = json::parse(std::move(content));
    const json::Value& root = doc.root();
    // A file holding null gives no members, like an empty object.
    if (!root.isObject() && !root.isNull()) {
      throw json::TypeError(std::string(json::kindName(root.kind())), "map[string]interface {}");
    }
    for (const json::Member m : root.members()) body.setRaw(std::string(m.key), std::string(m.value.raw()));
  } catch (const std::exception&) {
    errors::rethrowWrapped("invalid JSON in --request-file " + path);
  }
  return body;
}

}  // namespace tovi::zlt
