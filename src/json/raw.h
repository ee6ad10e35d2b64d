// A member kept as undecoded JSON text, written back as the same value.
#pragma once

#include <string>
#include <string_view>

namespace tovi::json {

// Empty when the member was absent; a JSON null is kept as the text "null".
struct Raw {
  std::string text;

  bool empty() const { return text.empty(); }
  bool operator==(const Raw&) const = default;
};

}  // namespace tovi::json
