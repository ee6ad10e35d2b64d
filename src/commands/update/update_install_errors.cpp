/*
 * Turns file-system failures of the install into user errors. A permission failure (EACCES or
 * EPERM) becomes the not-writable error for the folder, with hints to re-run elevated or pass
 * --dir. Any other failure is wrapped under the given context. The errno overload first names the
 * failure as a SystemError, then takes the same path.
 */
#include "commands/update/update_install_errors.h"

#include <cerrno>
#include <exception>

#include <fmt/format.h>

#include "errors/errors.h"

namespace tovi::commands::update {
namespace {

// "install directory <folder> is not writable by the current user (<cause>)." with the hint lines.
errors::Error permissionHint(const std::string& folder, std::string_view cause) {
  return errors::Error(
      fmt::format("install directory {} is not writable by the current user ({}).\n"
                  "  Either re-run with elevated permissions, or install somewhere you own:\n"
                  "    sudo tovi-cli update install\n"
                  "    tovi-cli update install --dir ~/.local/bin",
                  folder, cause));
}

}  // namespace

void throwFileFailure(const files::SystemError& cause, const std::string& folder, std::string_view context) {
  // Only these two codes get the hint; a read-only file system or a full disk falls through to the
  // wrapped message.
  if (cause.code() == EACCES || cause.code() == EPERM) throw permissionHint(folder, cause.what());
  errors::throwWrapped(context, std::make_exception_ptr(cause));
}

void throwFileFailure(int err, std::string_view op, std::string_view path, const std::string& folder,
                      std::string_view context) {
  throwFileFailure(files::SystemError(err, op, path), folder, context);
}

}  // namespace tovi::commands::update
