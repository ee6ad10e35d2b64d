#include "profile/mask_key.h"

#include "text/controls.h"

namespace tovi::profile {

std::string maskKey(std::string_view key) {
  if (key.size() <= 8) return "****";
  // A key written into the file by hand may hold controls, and a cut may leave a lone byte that a
  // terminal reads as one.
  return text::escapeControls(std::string(key.substr(0, 4)) + "****" + std::string(key.substr(key.size() - 4)),
                              text::Newlines::escape);
}

}  // namespace tovi::profile
