#include "commands/update/update_install_lock.h"

#include <fcntl.h>

#include <exception>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/system_error.h"
#include "files/unique_fd.h"

namespace tovi::commands::update {
namespace {

// nullopt while another install holds the folder.
std::optional<files::FileLock> tryLockFolder(const std::string& folder) {
  try {
    // A descriptor for reading is what flock needs: one opened with O_PATH, which a folder without
    // read permission would allow, is refused with EBADF.
    files::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) throw files::systemError("open", folder);
    return files::FileLock::tryAcquire(std::move(fd), folder);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("install directory {} is not usable: cannot lock it", folder));
  }
}

files::FileLock lockFolder(const std::string& folder) {
  std::optional<files::FileLock> lock = tryLockFolder(folder);
  if (!lock) {
    throw errors::Error(
        fmt::format("another tovi-cli update install is running in {}; try again when it has finished", folder));
  }
  return std::move(*lock);
}

}  // namespace

InstallLock::InstallLock(const std::string& folder) : lock_(lockFolder(folder)) {}

}  // namespace tovi::commands::update
