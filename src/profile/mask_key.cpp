#include "profile/store.h"

namespace tovi::profile {

std::string maskKey(std::string_view key) {
  if (key.size() <= 8) return "****";
  return std::string(key.substr(0, 4)) + "****" + std::string(key.substr(key.size() - 4));
}

}  // namespace tovi::profile
