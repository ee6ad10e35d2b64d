// What the game-data groups take from the shared leaf declaration, under short names.
#pragma once

#include "cliutil/leaf_names.h"

namespace tovi::commands::gamedata {

using namespace cliutil::leaf_names;

}  // namespace tovi::commands::gamedata
