#include "profile/config_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/files.h"
#include "files/system_error.h"
#include "profile/config_path.h"

namespace tovi::profile {

ConfigLock::ConfigLock(const std::string& folder) {
  const std::string path = configFileIn(folder);
  try {
    files::makeDirs(files::folderOf(path), 0700);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to create config directory");
  }
  const std::string lockPath = path + ".lock";
  const std::string context = fmt::format("failed to lock config file {}", path);
  // O_NOFOLLOW: a link planted at the lock's name must not make us create a file elsewhere.
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) errors::throwWrapped(context, std::make_exception_ptr(files::systemError("open", lockPath)));
  try {
    lock_ = files::FileLock::acquire(fd_, lockPath);
  } catch (const std::exception&) {
    ::close(fd_);
    errors::rethrowWrapped(context);
  }
}

// The file stays: removing it would let a waiting process lock a file that the next one no
// longer sees.
ConfigLock::~ConfigLock() {
  lock_.reset();
  ::close(fd_);
}

}  // namespace tovi::profile
