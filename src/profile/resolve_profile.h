// The profile a command uses.
#pragma once

#include <string>

#include "profile/config.h"

namespace tovi::profile {

struct Resolved {
  Profile profile;  // a copy
  std::string name;
};

// The profile named by --profile, else the default, else the only one; its key passed checkAPIKey.
Resolved resolveProfile(const std::string& folder, const std::string& name);

}  // namespace tovi::profile
