// Request files: a JSON object read from disk as the starting body of a panel request.
#pragma once

#include <string>

#include "client/body.h"

namespace tovi::zlt {

// The top-level object of a JSON request file as a body. Failures:
// "cannot read --request-file <path>: ..." and "invalid JSON in --request-file <path>: ...".
client::Body readRequestFile(const std::string& path);

}  // namespace tovi::zlt
