#include "files/temp_sweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "files/file_lock.h"
#include "files/files.h"
#include "files/folder_names.h"
#include "files/live_temps.h"
#include "files/normal_path.h"
#include "files/same_file.h"
#include "files/temp_name.h"
#include "files/unique_fd.h"

namespace tovi::files {
namespace {

// Which marked entries of a folder a sweep may take.
struct Swept {
  std::optional<std::string_view> filesOf;       // regular files of this target only; of any when none
  std::optional<std::string_view> foldersNamed;  // folders of this name too; none when none
};

// Removes the marked entry unless a running write holds it or it is no entry of the kinds allowed.
void removeIfAbandoned(const std::string& path, bool fileAllowed, bool folderAllowed) {
  // O_NONBLOCK: a FIFO under the name must not hang the run; O_NOFOLLOW: a link stays.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0) return;
  const TempKind kind = S_ISDIR(info.st_mode) ? TempKind::folder : TempKind::file;
  const bool allowed = kind == TempKind::folder ? folderAllowed : fileAllowed && S_ISREG(info.st_mode);
  if (!allowed) return;
  try {
    const auto lock = FileLock::tryAcquire(std::move(fd), path);
    // Without locks that exclude others, a running write's temporary cannot be told apart.
    if (lock && lock->enforced() && namesOpenFile(path, lock->fd())) removeTempEntry(path, kind);
  } catch (const std::exception&) {
    // A temporary that cannot be examined stays.
  }
}

// The folders this process has swept whole: a write there need not list the folder again for
// its own name, which would cost each of a fan-out's thousands of writes a listing of them all.
class SweptFolders {
 public:
  void add(const std::string& folder) {
    const std::lock_guard hold(mutex_);
    folders_.insert(normalPath(folder));
  }
  bool has(const std::string& folder) {
    const std::lock_guard hold(mutex_);
    return folders_.contains(normalPath(folder));
  }

 private:
  std::mutex mutex_;
  std::set<std::string> folders_;
};

// Never destroyed: a thread may still write while the process exits.
SweptFolders& sweptFolders() {
  static SweptFolders* const shared = new SweptFolders;
  return *shared;
}

void sweep(const std::string& folder, const Swept& swept) {
  const FolderStream listing(::opendir(folder.c_str()));
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.get())) {
    const auto target = tempTargetName(entry->d_name);
    if (!target) continue;
    const bool fileAllowed = !swept.filesOf || *target == *swept.filesOf;
    const bool folderAllowed = swept.foldersNamed && *target == *swept.foldersNamed;
    if (fileAllowed || folderAllowed) removeIfAbandoned(folder + "/" + entry->d_name, fileAllowed, folderAllowed);
  }
}

}  // namespace

void sweepAbandonedTemps(const std::string& folder, std::optional<std::string_view> tempFoldersNamed) {
  sweep(folder, Swept{std::nullopt, tempFoldersNamed});
  sweptFolders().add(folder);
}

void sweepAbandonedTempsOf(const std::string& target) {
  const std::string_view name = nameOf(target);
  const std::string folder = folderOf(target);
  if (!name.empty() && !sweptFolders().has(folder)) sweep(folder, Swept{name, std::nullopt});
}

}  // namespace tovi::files
