// The failures of `update install` that concern the file system, and the not-writable error
// that tells the user how to install somewhere they own.
#pragma once

#include <string>
#include <string_view>

#include "files/system_error.h"

namespace tovi::commands::update {

// A failure of the system call "op" on path with that errno: the not-writable error for folder
// when the cause is a permission failure (EACCES, EPERM; a read-only file system is none),
// else "<context>: <op> <path>: <reason>".
[[noreturn]] void throwFileFailure(int err, std::string_view op, std::string_view path, const std::string& folder,
                                   std::string_view context);

// The same for a failure that has already been named.
[[noreturn]] void throwFileFailure(const files::SystemError& cause, const std::string& folder,
                                   std::string_view context);

}  // namespace tovi::commands::update
