// Error chaining: every failure is an exception whose text reads "context: cause",
// with the cause kept nested so that callers can still find it by type.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovi::errors {

// A plain failure with a message; the common base of the program's own errors.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Implemented by errors that ask the program for a particular exit status.
class ExitCoder {
 public:
  virtual ~ExitCoder() = default;
  virtual int exitCode() const = 0;
};

// The text of any exception, or a fixed text for a foreign throw.
std::string messageOf(const std::exception_ptr& e);

// Inside a catch block: throws Error("<context>: <current error>") with the
// current error nested inside it.
[[noreturn]] void rethrowWrapped(std::string_view context);

// Throws Error("<context>: <cause's text>") with the given cause nested inside it.
[[noreturn]] void throwWrapped(std::string_view context, const std::exception_ptr& cause);

// The first exception of type E in the chain that starts at e (e itself included),
// outermost first; nullptr when none. The result lives as long as e does.
template <class E>
const E* findInChain(const std::exception& e) {
  if (auto* hit = dynamic_cast<const E*>(&e)) return hit;
  auto* nested = dynamic_cast<const std::nested_exception*>(&e);
  if (nested == nullptr || !nested->nested_ptr()) return nullptr;
  try {
    std::rethrow_exception(nested->nested_ptr());
  } catch (const std::exception& inner) {
    return findInChain<E>(inner);
  } catch (...) {
  }
  return nullptr;
}

// The exit status that an error chain asks for: the first ExitCoder's code, else 1.
int exitCodeOf(const std::exception& e);

}  // namespace tovi::errors
