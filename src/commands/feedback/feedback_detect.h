// Who sends feedback and which pipeline version it is about, detected on this machine.
#pragma once

#include <string>

namespace tovi::commands {

// "<git user name>:<USERNAME or USER>@<host name>", empty parts left in place; "unknown" when
// all three are empty.
std::string detectAccount();

// The trimmed content of the first non-blank version file among "VERSION" and ".zando/VERSION"
// in the working folder and ".zando/VERSION" in the home folder; "unknown" when none has one.
std::string detectVersion();

}  // namespace tovi::commands
