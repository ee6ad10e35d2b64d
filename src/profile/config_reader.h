// The configuration a config.yaml text holds.
#pragma once

#include <string_view>

#include "profile/config.h"

namespace tovi::profile {

// Refuses ("line N: ...") what a save would write back with part of it missing or changed: a NUL
// byte, an unclosed quote, a second document, a key or profile given twice, a merge key; and
// nesting deeper than 64 levels, which no config needs and which the YAML scanner would take
// quadratic time over.
Config parseConfig(std::string_view content);

}  // namespace tovi::profile
