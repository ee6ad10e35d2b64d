// Where config.yaml lies.
#pragma once

#include <string>
#include <string_view>

namespace tovi::profile {

// The folder of config.yaml: <xdgConfigHome>/tovi, else <home>/.config/tovi, else the relative
// .config/tovi, from the values of XDG_CONFIG_HOME and HOME (empty: not set). The program
// resolves it once at start-up; everything else takes the folder it was given.
std::string configDir(std::string_view xdgConfigHome, std::string_view home);

// config.yaml in the folder.
std::string configFileIn(const std::string& folder);

}  // namespace tovi::profile
