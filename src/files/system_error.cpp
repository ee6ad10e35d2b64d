/*
 * Builds the "<op> <path>: <reason>" text from strerror and keeps the errno; systemError reads
 * errno at its call.
 */
#include "files/system_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace tovi::files {
namespace {

std::string errorText(int code, std::string_view op, std::string_view path) {
  std::string reason = std::strerror(code);
  // Lowercases only the first letter, so "No such file" reads "no such file"; an empty message
  // stays empty.
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return fmt::format("{} {}: {}", op, path, reason);
}

}  // namespace

SystemError::SystemError(int code, std::string_view op, std::string_view path)
    : errors::Error(errorText(code, op, path)), code_(code) {}

SystemError systemError(std::string_view op, std::string_view path) { return SystemError(errno, op, path); }

}  // namespace tovi::files
