// A request body: a JSON object whose members are written with their names in ascending order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovi::client {

class Body {
 public:
  void set(const std::string& key, std::string_view text);
  void set(const std::string& key, const char* text) { set(key, std::string_view(text)); }
  void set(const std::string& key, std::int64_t n);
  void set(const std::string& key, int n) { set(key, static_cast<std::int64_t>(n)); }
  void set(const std::string& key, bool b);
  void set(const std::string& key, double x);
  void set(const std::string& key, const std::vector<std::string>& texts);
  void set(const std::string& key, const std::vector<std::int64_t>& numbers);
  // A value that is already JSON text (kept exactly, numbers included).
  void setRaw(const std::string& key, std::string_view json);

  bool has(const std::string& key) const { return members_.count(key) != 0; }
  bool empty() const { return members_.empty(); }

  // Compact JSON; throws json::EncodeError for a number JSON cannot express.
  std::string serialize() const;

 private:
  // JSON text, or a number whose encoding may fail and is therefore left until serialize().
  std::map<std::string, std::variant<std::string, double>> members_;
};

}  // namespace tovi::client
