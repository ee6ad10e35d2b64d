/*
 * Keeps each request body member as ready JSON text under its key, and serialize splices these
 * texts into one compact object. Setting a key again replaces its text, and the map's ordering
 * writes the member names in ascending order.
 */
#include "client/body.h"

#include "errors/errors.h"
#include "json/float_format.h"
#include "json/writer.h"

namespace tovi::client {
namespace {

template <class Fill>
std::string jsonText(Fill fill) {
  std::string out;
  json::Writer w(out);
  fill(w);
  return out;
}

}  // namespace

void Body::set(const std::string& key, std::string_view text) {
  members_[key] = jsonText([&](json::Writer& w) { w.string(text); });
}

// std::to_string of an int64_t is already a valid JSON integer, so no writer is needed.
void Body::set(const std::string& key, std::int64_t n) { members_[key] = std::to_string(n); }

void Body::set(const std::string& key, bool b) { members_[key] = b ? "true" : "false"; }

void Body::set(const std::string& key, double x) {
  try {
    // The right side is evaluated before members_[key], so a failing value leaves the key absent
    // or unchanged.
    members_[key] = json::formatFloatJSON(x);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to serialize request body");
  }
}

void Body::set(const std::string& key, const std::vector<std::string>& texts) {
  members_[key] = jsonText([&](json::Writer& w) {
    w.beginArray();
    for (const auto& t : texts) w.string(t);
    w.endArray();
  });
}

void Body::set(const std::string& key, const std::vector<std::int64_t>& numbers) {
  members_[key] = jsonText([&](json::Writer& w) {
    w.beginArray();
    for (auto n : numbers) w.integer(n);
    w.endArray();
  });
}

// The text is stored as given and spliced in verbatim by serialize, so it must already be valid
// JSON.
void Body::setRaw(const std::string& key, std::string json) { members_[key] = std::move(json); }

const std::string* Body::raw(const std::string& key) const {
  const auto it = members_.find(key);
  return it == members_.end() ? nullptr : &it->second;
}

std::string Body::serialize() const {
  std::string out;
  json::Writer w(out);
  w.beginObject();
  for (const auto& [key, json] : members_) {
    w.key(key);
    // Members go out as stored, so a big integer read from a request file keeps all its digits.
    w.rawValue(json);
  }
  w.endObject();
  return out;
}

}  // namespace tovi::client
