/*
 * Strips the qualifier, looking for the dot only before any "[": "pkg.List[a.B]" gives
 * "List[a.B]".
 */
#include "json/bind.h"

namespace tovi::json::detail {

std::string_view shortName(std::string_view typeName) {
  std::string_view head = typeName.substr(0, typeName.find('['));
  std::size_t dot = head.rfind('.');
  return dot == std::string_view::npos ? typeName : typeName.substr(dot + 1);
}

}  // namespace tovi::json::detail
