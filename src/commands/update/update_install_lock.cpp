#include "commands/update/update_install_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/system_error.h"

namespace tovi::commands {
namespace {

// Inside the catch-all of a folder that cannot be installed into.
[[noreturn]] void cannotLock(const std::string& folder, const std::exception_ptr& cause) {
  errors::throwWrapped(fmt::format("install directory {} is not usable: cannot lock it", folder), cause);
}

}  // namespace

// A descriptor for reading is what flock needs: one opened with O_PATH, which a folder without
// read permission would allow, is refused with EBADF.
InstallLock::InstallLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) cannotLock(folder, std::make_exception_ptr(files::systemError("open", folder)));
  try {
    lock_ = files::FileLock::tryAcquire(fd_, folder);
  } catch (const std::exception&) {
    ::close(fd_);
    cannotLock(folder, std::current_exception());
  }
  if (lock_) return;
  ::close(fd_);
  throw errors::Error(
      fmt::format("another tovi-cli update install is running in {}; try again when it has finished", folder));
}

InstallLock::~InstallLock() {
  lock_.reset();
  ::close(fd_);
}

}  // namespace tovi::commands
