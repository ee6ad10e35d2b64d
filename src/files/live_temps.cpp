/*
 * Keeps a process-wide map from temporary path to kind, guarded by one mutex. Creating, moving and
 * removing a temporary each run under that mutex together with the map update, so removeLiveTemps
 * sees a consistent set.
 */
#include "files/live_temps.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace tovi::files {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, TempKind> live;
};

// Never destroyed: a thread may still write a temporary while the process exits.
Registry& registry() {
  static Registry* const shared = new Registry;
  return *shared;
}

}  // namespace

void removeTempEntry(const std::string& path, TempKind kind) {
  if (kind == TempKind::file) {
    ::unlink(path.c_str());
  } else {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
}

bool makeLiveTemp(const std::string& path, TempKind kind, const std::function<bool()>& create) {
  Registry& r = registry();
  const std::lock_guard hold(r.mutex);
  // Creation runs under the lock, so no entry can appear between the sweep's look and its record.
  if (!create()) return false;
  r.live.emplace(path, kind);
  return true;
}

bool moveLiveTemp(const std::string& path, const std::function<bool()>& move) {
  Registry& r = registry();
  const std::lock_guard hold(r.mutex);
  // Forgotten only after a successful move; if move throws, the lock guard releases and the entry
  // stays recorded.
  if (!move()) return false;
  r.live.erase(path);
  return true;
}

void removeLiveTemp(const std::string& path) {
  Registry& r = registry();
  const std::lock_guard hold(r.mutex);
  // A path that was never recorded, or was already forgotten, is left alone.
  if (const auto it = r.live.find(path); it != r.live.end()) {
    removeTempEntry(path, it->second);
    r.live.erase(it);
  }
}

void forgetLiveTemp(const std::string& path) {
  Registry& r = registry();
  const std::lock_guard hold(r.mutex);
  r.live.erase(path);
}

void removeLiveTemps() {
  Registry& r = registry();
  r.mutex.lock();  // never unlocked: the process ends
  for (const auto& [path, kind] : r.live) removeTempEntry(path, kind);
  r.live.clear();
}

}  // namespace tovi::files
