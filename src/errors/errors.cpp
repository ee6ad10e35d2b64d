/*
 * Builds the error chain: messageOf turns any exception_ptr into text, and throwWrapped prefixes
 * context and nests the cause. exitCodeOf walks the chain for an ExitCoder.
 */
#include "errors/errors.h"

namespace tovi::errors {

std::string messageOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown error";
  }
}

void throwWrapped(std::string_view context, const std::exception_ptr& cause) {
  std::string text(context);
  text += ": ";
  text += messageOf(cause);
  try {
    std::rethrow_exception(cause);
  } catch (...) {
    // Inside this catch the cause is the current exception, so throw_with_nested nests it under
    // the new Error.
    std::throw_with_nested(Error(text));
  }
}

void rethrowWrapped(std::string_view context) { throwWrapped(context, std::current_exception()); }

int exitCodeOf(const std::exception& e) {
  if (auto* coder = findInChain<ExitCoder>(e)) return coder->exitCode();
  return 1;
}

}  // namespace tovi::errors
