#include "commands/update/update_install_errors.h"

#include <cerrno>

#include <fmt/format.h>

#include "files/files.h"

namespace tovi::commands {

errors::Error permissionHint(const std::string& folder, std::string_view cause) {
  return errors::Error(
      fmt::format("install directory {} is not writable by the current user ({}).\n"
                  "  Either re-run with elevated permissions, or install somewhere you own:\n"
                  "    sudo tovi-cli update install\n"
                  "    tovi-cli update install --dir ~/.local/bin",
                  folder, cause));
}

errors::Error osError(int err, std::string_view op, std::string_view path) {
  errno = err;
  return files::systemError(op, path);
}

void throwFileFailure(int err, std::string_view op, std::string_view path, const std::string& folder,
                      std::string_view context) {
  const errors::Error cause = osError(err, op, path);
  if (err == EACCES || err == EPERM) throw permissionHint(folder, cause.what());
  try {
    throw cause;
  } catch (const errors::Error&) {
    errors::rethrowWrapped(context);
  }
}

}  // namespace tovi::commands
