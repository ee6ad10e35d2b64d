// What every panel request reads, the task engine's and the groups' alike: the prefix of its
// path, and the zlt group's persistent flags, taken before any panel command runs.
#pragma once

#include <string>
#include <string_view>

#include "cli/flags.h"

namespace tovi::commands::zlt::task {

// The path under which every panel request goes.
inline constexpr std::string_view kPanelPrefix = "/api/v1/zlt";

struct PanelOptions {
  cli::Tracked<std::string> responseLanguage;  // --response-language, checked by the group's hook

  // The response language; "en" when the flag is empty.
  std::string language() const { return responseLanguage.value.empty() ? "en" : responseLanguage.value; }
};

}  // namespace tovi::commands::zlt::task
