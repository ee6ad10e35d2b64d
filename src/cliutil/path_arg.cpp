/*
 * Turns one argument into an escaped path segment and refuses an empty one with errors::Error.
 */
#include "cliutil/path_arg.h"

#include "errors/errors.h"
#include "text/escape.h"

namespace tovi::cliutil {

std::string pathArg(std::string_view what, std::string_view value) {
  // The caller's noun leads the message, e.g. "app id must not be empty".
  if (value.empty()) throw errors::Error(std::string(what) + " must not be empty");
  return text::escapePathSegment(value);
}

}  // namespace tovi::cliutil
