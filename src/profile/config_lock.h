// One change of the configuration at a time.
#pragma once

#include <optional>
#include <string>

#include "files/file_lock.h"

namespace tovi::profile {

// Held around every load-change-save of the configuration: an exclusive advisory lock on
// "config.yaml.lock" beside it (0600), so that concurrent changes follow one another and none
// is lost. Readers need none, as saves replace the file whole. Creates the folder as a save would.
// On a file system without locks the change goes ahead unlocked.
class ConfigLock {
 public:
  explicit ConfigLock(const std::string& folder);
  ~ConfigLock();
  ConfigLock(const ConfigLock&) = delete;
  ConfigLock& operator=(const ConfigLock&) = delete;

 private:
  int fd_;
  std::optional<files::FileLock> lock_;
};

}  // namespace tovi::profile
