// Panel request bodies: JSON objects whose members stay readable, and the request files they may start from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/body.h"

namespace tovi::zlt {

// Members are kept as JSON text, so a member read from a request file goes out exactly as
// written (big integers keep their digits) and later steps can still look at it.
class RequestBody {
 public:
  void set(const std::string& key, std::string_view text);
  void set(const std::string& key, const char* text) { set(key, std::string_view(text)); }
  void set(const std::string& key, std::int64_t n);
  void set(const std::string& key, int n) { set(key, static_cast<std::int64_t>(n)); }
  void set(const std::string& key, bool b);
  // Throws "failed to serialize request body: ..." for NaN and infinities, which JSON cannot hold.
  void set(const std::string& key, double x);
  void set(const std::string& key, const std::vector<std::string>& texts);
  void set(const std::string& key, const std::vector<std::int64_t>& numbers);
  // A member that is already JSON text.
  void setRaw(const std::string& key, std::string json);

  bool has(const std::string& key) const { return members_.count(key) != 0; }
  // The member's JSON text; nullptr when absent.
  const std::string* raw(const std::string& key) const;
  const std::map<std::string, std::string>& members() const { return members_; }

  client::Body toBody() const;

 private:
  std::map<std::string, std::string> members_;
};

// The top-level object of a JSON request file as a body. Failures:
// "cannot read --request-file <path>: ..." and "invalid JSON in --request-file <path>: ...".
RequestBody readRequestFile(const std::string& path);

}  // namespace tovi::zlt
