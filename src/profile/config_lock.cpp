/*
 * Takes the lock that a ConfigLock holds for its lifetime. It creates the config folder, opens or
 * creates config.yaml.lock beside config.yaml, and acquires a FileLock on it. Any failure is
 * rethrown wrapped with the config file's path.
 */
#include "profile/config_lock.h"

#include <fcntl.h>

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/files.h"
#include "files/system_error.h"
#include "files/unique_fd.h"
#include "profile/config_path.h"

namespace tovi::profile {
namespace {

files::FileLock lockConfigIn(const std::string& folder) {
  const std::string path = configFileIn(folder);
  try {
    files::makeDirs(files::folderOf(path), 0700);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to create config directory");
  }
  const std::string lockPath = path + ".lock";
  try {
    // O_NOFOLLOW: a link planted at the lock's name must not make us create a file elsewhere.
    files::UniqueFd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) throw files::systemError("open", lockPath);
    // The descriptor moves into the FileLock, which owns it from here on.
    return files::FileLock::acquire(std::move(fd), lockPath);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to lock config file {}", path));
  }
}

}  // namespace

ConfigLock::ConfigLock(const std::string& folder) : lock_(lockConfigIn(folder)) {}

}  // namespace tovi::profile
