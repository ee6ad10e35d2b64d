// One change of the configuration at a time.
#pragma once

#include <string>

#include "files/file_lock.h"

namespace tovi::profile {

// Held around every load-change-save of the configuration: an exclusive advisory lock on
// "config.yaml.lock" beside it (0600), so that concurrent changes follow one another and none
// is lost. Readers need none, as saves replace the file whole. Creates the folder as a save would.
// On a file system without locks the change goes ahead unlocked. The file stays when the lock
// goes: removing it would let a waiting process lock a file that the next one no longer sees.
class ConfigLock {
 public:
  explicit ConfigLock(const std::string& folder);

 private:
  files::FileLock lock_;
};

}  // namespace tovi::profile
