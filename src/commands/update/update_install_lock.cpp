#include "commands/update/update_install_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "errors/errors.h"

namespace tovi::commands {

InstallLock::InstallLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    held_ = true;
  } else if (errno == EWOULDBLOCK) {
    ::close(fd_);
    fd_ = -1;
    throw errors::Error(
        fmt::format("another tovi-cli update install is running in {}; try again when it has finished", folder));
  }
}

InstallLock::~InstallLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tovi::commands
