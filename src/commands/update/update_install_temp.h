// The files `update install` makes for itself in the destination's folder: each under a fresh
// name that only this run uses, removed when the run is done, and what killed runs left behind.
#pragma once

#include <string>
#include <string_view>

namespace tovi::commands {

// The start of the probe file's name that proves the folder writable (checkWritableDir).
inline constexpr std::string_view kWriteProbePrefix = ".tovi-cli-write-probe-";

// The file a download is stored in: ".tovi-cli-download-" and six random characters, created
// exclusive without following a link, mode 0755 less the umask, open for reading and writing.
// Removed with its name when this goes, unless it was moved into place.
class DownloadFile {
 public:
  // Throws the not-writable error for the folder or "cannot create temp file: ...".
  explicit DownloadFile(const std::string& folder);
  ~DownloadFile();
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // The path still names the file this descriptor wrote: nothing has put another in its place.
  bool stillAtPath() const;
  // The file has been renamed into place: its old name is no longer ours to remove.
  void moved() { path_.clear(); }

 private:
  int fd_ = -1;
  std::string path_;
};

// ".tovi-cli-unpack-" and six random characters, a new folder of mode 0700 inside a parent folder
// (the destination's, so that the program can be renamed into place), removed with all it holds
// when this goes.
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

// Removes the download files, unpack folders and write probes that earlier runs, killed before
// they could clean up, left in the folder. Only while the install lock is held, so that no
// running install loses its files; a leftover that cannot be removed is left.
void removeLeftovers(const std::string& folder);

}  // namespace tovi::commands
