// The one maker of temporaries: files written beside their target and renamed over it, and
// private folders.
//
// A temporary has a marked name (temp_name.h). Each is locked (flock) from its creation until it
// is renamed or removed, so that a sweep (temp_sweep.h) can tell a running write's temporary from
// an abandoned one, and recorded while it lives (live_temps.h), so that a run that a signal ends
// can remove it first.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "files/file_lock.h"

namespace tovi::files {

// A new file beside a target, open for reading and writing. Removed when it goes uncommitted.
class TempFile {
 public:
  // First removes what killed writes of the target left beside it, then creates the temporary
  // exclusive (never through a planted link) in the target's folder with the mode less the
  // umask. Throws files::SystemError "open <temporary>: <reason>".
  static TempFile beside(const std::string& target, mode_t mode);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  int fd() const { return lock_ ? lock_->fd() : -1; }
  const std::string& path() const { return path_; }
  // All of the bytes, or throws "write <temporary>: <reason>".
  void write(std::string_view bytes);
  // Syncs the content, renames the temporary over the target, then closes it and syncs the folder.
  // Throws "sync <temporary>: ..." or "rename <target>: ..." (the temporary then goes).
  void commit();
  // Syncs the content and exchanges the temporary with the target in one step, so that whatever
  // stood there is never replaced. Returns the temporary's old name, which now holds what stood
  // at the target and is the caller's to remove or exchange back; the descriptor stays open on
  // the file now at the target. nullopt where the file system cannot exchange names, the
  // temporary left as it was. Throws "sync <temporary>: ..." or "exchange <temporary>: ...".
  std::optional<std::string> exchangeWithTarget();
  // The caller has renamed the file into place itself (the install, which keeps a backup on the
  // way): its old name is no longer the temporary's to remove.
  void movedIntoPlace();

 private:
  TempFile(FileLock lock, std::string path, std::string target);
  std::optional<FileLock> lock_;  // held until the temporary is renamed
  std::string path_;              // empty once it is no longer the temporary's
  std::string target_;
};

// How a replacing file's mode is set: exactly the one given, whatever the umask (private files,
// results), or the one given less the umask, as any new file of the user's (documentation pages).
enum class ModeRule { exact, lessUmask };

// Writes the content beside the path and renames it over the path, so that a reader never sees
// half a file and the result has the mode by the rule, whatever an older file had.
void replaceFile(const std::string& path, std::string_view content, mode_t mode, ModeRule rule = ModeRule::exact);

// A new private folder (mode 0700) "<parent>/.<name>.tovi-tmp-XXXXXX", locked through a
// descriptor on it, removed with all it holds when it goes.
class TempFolder {
 public:
  // Throws files::SystemError "mkdir <parent>/.<name>.tovi-tmp-*: <reason>".
  static TempFolder inside(const std::string& parent, std::string_view name);

  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  TempFolder(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& path() const { return path_; }

 private:
  TempFolder(FileLock lock, std::string path);
  FileLock lock_;
  std::string path_;  // empty once moved away
};

}  // namespace tovi::files
