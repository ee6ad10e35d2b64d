// Where config.yaml lies.
#pragma once

#include <string>
#include <string_view>

namespace tovi::profile {

// <xdgConfigHome>/tovi/config.yaml, else <home>/.config/tovi/config.yaml, else the relative
// .config/tovi/config.yaml, from the values of XDG_CONFIG_HOME and HOME (empty: not set). The
// program resolves it once at start-up; everything else takes the folder it was given.
std::string configPath(std::string_view xdgConfigHome, std::string_view home);

// The folder of configPath().
std::string configDir(std::string_view xdgConfigHome, std::string_view home);

// config.yaml in the folder.
std::string configFileIn(const std::string& folder);

}  // namespace tovi::profile
