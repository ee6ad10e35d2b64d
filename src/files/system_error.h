// The failure of a system call on a path, in the "<op> <path>: <reason>" form every module prints.
#pragma once

#include <string_view>

#include "errors/errors.h"

namespace tovi::files {

// "<op> <path>: <reason>", keeping the errno, so that a caller can tell a permission failure from
// another (the install's not-writable hint).
class SystemError : public errors::Error {
 public:
  SystemError(int code, std::string_view op, std::string_view path);
  int code() const { return code_; }

 private:
  int code_;
};

// That error for the current errno (e.g. "open x.json: no such file or directory").
SystemError systemError(std::string_view op, std::string_view path);

}  // namespace tovi::files
