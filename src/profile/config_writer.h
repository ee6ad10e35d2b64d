// The YAML text of a configuration.
#pragma once

#include <string>

#include "profile/config.h"

namespace tovi::profile {

// The text that saveConfig writes.
std::string serializeConfig(const Config& config);

}  // namespace tovi::profile
