// Error chains: the wrapped text, finding a cause by type, and the exit status they ask for.
#include <gtest/gtest.h>

#include "errors/errors.h"

namespace tovi::errors {
namespace {

// An Error that also implements ExitCoder, so exitCodeOf can read a status from it; the tests use
// it to put a chosen code at a chosen depth of a chain.
class CodedError : public Error, public ExitCoder {
 public:
  CodedError(const std::string& text, int code) : Error(text), code_(code) {}
  int exitCode() const override { return code_; }

 private:
  int code_;
};

// Runs f and returns the exception it throws.
template <class F>
std::exception_ptr thrownBy(F f) {
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  // Null when f returns without throwing.
  return nullptr;
}

// Rethrows the stored exception so that exitCodeOf receives it as a std::exception reference; an
// exception not derived from std::exception escapes this catch.
int statusOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return exitCodeOf(ex);
  }
}

TEST(Errors, WrappingKeepsTextAndCause) {
  auto e = thrownBy([] {
    try {
      throw CodedError("task lost: t1", 4);
    } catch (...) {
      rethrowWrapped("outer");
    }
  });
  EXPECT_EQ(messageOf(e), "outer: task lost: t1");
  // The wrapper carries no code of its own, so the 4 comes from the wrapped CodedError further
  // down the chain.
  EXPECT_EQ(statusOf(e), 4);
}

TEST(Errors, FirstExitCoderInTheChainWins) {
  auto inner = thrownBy([] { throw CodedError("deadline", 5); });
  auto middle = thrownBy([&] {
    try {
      std::rethrow_exception(inner);
    } catch (...) {
      std::throw_with_nested(CodedError("fan-out", 2));
    }
  });
  auto outer = thrownBy([&] { throwWrapped("context", middle); });
  // outer wraps middle (code 2), which nests inner (code 5); the first ExitCoder met from the
  // outside decides, so the result is 2 and not 5.
  EXPECT_EQ(statusOf(outer), 2);
  // With no ExitCoder anywhere in the chain, the program's own Error and a foreign exception both
  // give 1.
  EXPECT_EQ(statusOf(thrownBy([] { throw Error("plain"); })), 1);
  EXPECT_EQ(statusOf(thrownBy([] { throw std::runtime_error("foreign"); })), 1);
}

}  // namespace
}  // namespace tovi::errors
