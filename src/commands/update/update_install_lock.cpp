#include "commands/update/update_install_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/files.h"

namespace tovi::commands {
namespace {

// The file system keeps no locks (ENOTSUP is the same value): there is nothing to hold, and
// refusing would make such a folder unusable for installs altogether.
bool locksUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP; }

[[noreturn]] void cannotLock(const std::string& folder, std::string_view op) {
  errors::throwWrapped(fmt::format("cannot lock {}", folder), std::make_exception_ptr(files::systemError(op, folder)));
}

}  // namespace

// A descriptor for reading is what flock needs: one opened with O_PATH, which a folder without
// read permission would allow, is refused with EBADF.
InstallLock::InstallLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) cannotLock(folder, "open");
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    held_ = true;
    return;
  }
  const int err = errno;
  if (locksUnsupported(err)) return;
  ::close(fd_);
  fd_ = -1;
  if (err == EWOULDBLOCK) {
    throw errors::Error(
        fmt::format("another tovi-cli update install is running in {}; try again when it has finished", folder));
  }
  errno = err;
  cannotLock(folder, "flock");
}

InstallLock::~InstallLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tovi::commands
