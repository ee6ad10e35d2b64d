// One `update install` at a time per destination folder.
#pragma once

#include <string>

#include "files/file_lock.h"

namespace tovi::commands::update {

// An advisory lock on the destination's folder itself, so that no lock file is left behind and
// the lock ends with the process however it ends. A second install does not wait, since it
// would replace the first one's fresh program and backup with a copy of the same release.
class InstallLock {
 public:
  // Throws "another tovi-cli update install is running in <folder>; ..." while another holds it,
  // and "install directory <folder> is not usable: cannot lock it: <op> <folder>: <reason>" when
  // the folder cannot be locked (for example when it is not readable). On a file system without
  // locks the install goes ahead unlocked.
  explicit InstallLock(const std::string& folder);

 private:
  files::FileLock lock_;
};

}  // namespace tovi::commands::update
