// A request body: a JSON object whose members are written with their names in ascending order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::client {

// Members are kept as JSON text, so a member taken from a request file goes out exactly as
// written (big integers keep their digits) and later steps can still read it back.
class Body {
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
  bool empty() const { return members_.empty(); }
  // The member's JSON text; nullptr when absent.
  const std::string* raw(const std::string& key) const;
  const std::map<std::string, std::string>& members() const { return members_; }

  // Compact JSON.
  std::string serialize() const;

 private:
  std::map<std::string, std::string> members_;
};

}  // namespace tovi::client
