// Loading and saving the folder's config.yaml.
#pragma once

#include <string>

#include "profile/config.h"

namespace tovi::profile {

// Reads and parses the folder's config.yaml; a missing file is the empty configuration. What is
// not a regular file (after links) and a file over 16 MiB are refused before they are parsed,
// as read failures.
Config loadConfig(const std::string& folder);

// Writes the whole file (owner-only, through a temporary file and a rename), under the ConfigLock:
// the temporaries that killed saves left beside it are removed first.
void saveConfig(const std::string& folder, const Config& config);

}  // namespace tovi::profile
