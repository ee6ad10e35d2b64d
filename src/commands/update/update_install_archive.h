// Reading the program out of a release's .tar.gz without trusting the archive: nothing but the
// first regular file is ever written, and only inside a private folder.
#pragma once

#include <string>

namespace tovi::commands {

// A new folder with a unique name and mode 0700 inside a parent folder (the destination's, so
// that the program can be renamed into place), removed with all it holds when this goes.
class UnpackFolder {
 public:
  explicit UnpackFolder(const std::string& parent);
  ~UnpackFolder();
  UnpackFolder(const UnpackFolder&) = delete;
  UnpackFolder& operator=(const UnpackFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes the archive's first regular-file member (the program) into the folder under the last
// element of its name, mode masked to 0755 and then set to 0755, and returns its path. Every
// later member is read past, never written, so that a broken archive still fails. Throws
// "gzip read: ...", "tar read: ...", "extract <member>: ..." (also for a member name that is
// absolute or holds ".."), "write <member>: ..." or "archive holds no regular file".
std::string extractTarGz(const std::string& archivePath, const UnpackFolder& into);

}  // namespace tovi::commands
