// What the zlt group's persistent flags say, taken before any panel command runs and read by
// every panel request.
#pragma once

#include <string>

#include "cli/flags.h"

namespace tovi::zlt {

struct PanelOptions {
  cli::Tracked<std::string> responseLanguage;  // --response-language, checked by the group's hook

  // The response language; "en" when the flag is empty.
  std::string language() const { return responseLanguage.value.empty() ? "en" : responseLanguage.value; }
};

}  // namespace tovi::zlt
