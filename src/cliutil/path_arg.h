// Turning a command's argument into one request path segment.
#pragma once

#include <string>
#include <string_view>

namespace tovi::cliutil {

// The argument escaped as one path segment. An empty argument would turn the request into
// one for the enclosing collection, so it is refused: "<what> must not be empty".
std::string pathArg(std::string_view what, std::string_view value);

}  // namespace tovi::cliutil
