// Who sends feedback and which pipeline version it is about, detected on this machine.
#pragma once

#include <string>

#include "cliutil/context.h"

namespace tovi::commands::feedback {

// "<git user name>:<USERNAME or USER>@<host name>", empty parts left in place; "unknown" when
// all three are empty. The variables come from the context's environment.
std::string detectAccount(const cliutil::Context& context);

// The trimmed content of the first non-blank version file among "VERSION" and ".zando/VERSION"
// in the working folder and ".zando/VERSION" in the context's home folder; "unknown" when none has one.
std::string detectVersion(const cliutil::Context& context);

}  // namespace tovi::commands::feedback
