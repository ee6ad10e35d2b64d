// The program's exit statuses beyond 1, and the error that carries one to main.
#pragma once

#include <string>
#include <utility>

#include "errors/errors.h"

namespace tovi::errors {

// Exit statuses of the panel's failures.
inline constexpr int kExitFanoutFailed = 2;
inline constexpr int kExitTaskError = 3;
inline constexpr int kExitTaskLost = 4;
inline constexpr int kExitDeadline = 5;

// The text is the whole message; main exits with the code.
class ExitError : public Error, public ExitCoder {
 public:
  ExitError(int code, std::string msg) : Error(std::move(msg)), code_(code) {}

  int exitCode() const override { return code_; }

 private:
  int code_;
};

}  // namespace tovi::errors
