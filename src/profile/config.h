// What config.yaml holds: named profiles, each with one API key, and the default's name.
#pragma once

#include <map>
#include <string>

#include "text/natural_order.h"

namespace tovi::profile {

struct Profile {
  std::string apiKey;  // sent as the Bearer token; may be empty
  bool operator==(const Profile&) const = default;
};

// The whole configuration file. Profiles keep the file's natural key order.
struct Config {
  std::string defaultProfile;
  std::map<std::string, Profile, text::NaturalLess> profiles;
  bool operator==(const Config&) const = default;
};

}  // namespace tovi::profile
