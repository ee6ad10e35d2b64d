#include "json/bind.h"

namespace tovi::json::detail {

void throwKind(const Value& v, std::string expectedType) {
  throw TypeError(std::string(kindName(v.kind())), std::move(expectedType));
}

void throwNumberRange(const Value& v, std::string expectedType) {
  throw TypeError("number " + std::string(v.raw()), std::move(expectedType));
}

bool equalFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x == y) continue;
    if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
  }
  return true;
}

std::string_view shortName(std::string_view typeName) {
  std::string_view head = typeName.substr(0, typeName.find('['));
  std::size_t dot = head.rfind('.');
  return dot == std::string_view::npos ? typeName : typeName.substr(dot + 1);
}

}  // namespace tovi::json::detail
