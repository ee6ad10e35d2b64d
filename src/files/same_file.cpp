/*
 * Compares the device and inode of an open descriptor with those the path has now, either the
 * entry itself (lstat) or through its links (stat).
 */
#include "files/same_file.h"

#include <sys/stat.h>

namespace tovi::files {
namespace {

bool sameAsOpen(int fd, int (*examine)(const char*, struct stat*), const std::string& path) {
  struct stat held {};
  struct stat named {};
  // Any failing call, such as a path that is gone, gives false.
  return ::fstat(fd, &held) == 0 && examine(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

bool namesOpenFile(const std::string& path, int fd) { return sameAsOpen(fd, ::lstat, path); }

bool leadsToOpenFile(const std::string& path, int fd) { return sameAsOpen(fd, ::stat, path); }

}  // namespace tovi::files
