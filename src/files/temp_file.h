// The one maker of temporaries: files written beside their target and renamed over it, private
// folders, and the sweep that removes what killed runs left of them.
//
// A temporary's name is "." + its target's file name + ".tovi-tmp-" + six random letters or
// digits. The marker word never appears in a user's file by chance, so a sweep cannot take one.
// Each temporary is locked (flock) from its creation until it is renamed or removed, so that a
// sweep can tell a running write's temporary from an abandoned one.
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
  // Created exclusive (never through a planted link) in the target's folder with the mode less
  // the umask. Throws files::SystemError "open <temporary>: <reason>".
  static TempFile beside(const std::string& target, mode_t mode);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // All of the bytes, or throws "write <temporary>: <reason>".
  void write(std::string_view bytes);
  // Syncs the content, renames the temporary over the target, then closes it and syncs the folder.
  // Throws "sync <temporary>: ..." or "rename <target>: ..." (the temporary then goes).
  void commit();

 private:
  TempFile(int fd, std::string path, std::string target, FileLock lock);
  int fd_;
  std::string path_;
  std::string target_;
  std::optional<FileLock> lock_;
};

// Writes the content beside the path and renames it over the path, so that a reader never sees
// half a file and the result has exactly the mode, whatever an older file had.
void replaceFile(const std::string& path, std::string_view content, mode_t mode);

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
  TempFolder(int fd, std::string path, FileLock lock);
  int fd_;
  std::string path_;
  std::optional<FileLock> lock_;
};

// Removes from the folder what killed runs left: entries whose names carry the marker, that are
// regular files (or folders, as TempFolder makes them), and whose lock it can take at once on a
// file system that keeps locks. Never follows a link; a held temporary, a FIFO, a link and every
// unmarked name stay. A folder that cannot be listed is left as it is.
void sweepAbandonedTemps(const std::string& folder);

}  // namespace tovi::files
