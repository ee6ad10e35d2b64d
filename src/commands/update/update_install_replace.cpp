/*
 * Replaces the program at dest with a new file and keeps a ".old" backup. A missing dest takes a
 * plain rename. Otherwise a hard link makes the backup, so dest never disappears. Where linking
 * fails, dest is renamed aside and renamed back if the new file cannot follow. Permission failures
 * become the not-writable error for dest's folder.
 */
#include "commands/update/update_install_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <fmt/format.h>

#include "commands/update/update_install_errors.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/system_error.h"

namespace tovi::commands::update {
namespace {

[[noreturn]] void failReplacement(int err, const std::string& newProgram, const std::string& dest) {
  throwFileFailure(err, "rename", newProgram + " " + dest, files::folderOf(dest), "cannot replace binary");
}

}  // namespace

bool replaceBinary(const std::string& newProgram, const std::string& dest) {
  const std::string folder = files::folderOf(dest);
  const std::string backup = dest + ".old";
  struct stat st {};
  // lstat does not follow links, so a dest that is a dangling link still counts as present and
  // goes through the backup path.
  if (::lstat(dest.c_str(), &st) != 0) {
    if (std::rename(newProgram.c_str(), dest.c_str()) != 0) failReplacement(errno, newProgram, dest);
    return false;
  }

  ::unlink(backup.c_str());
  if (::link(dest.c_str(), backup.c_str()) == 0) {
    if (std::rename(newProgram.c_str(), dest.c_str()) == 0) return true;
    // errno is saved before unlink can overwrite it, so the reported cause is the rename's.
    const int err = errno;
    ::unlink(backup.c_str());
    failReplacement(err, newProgram, dest);
  }

  // No hard link here (a file system without them, or a program the user does not own):
  // move the old program aside, leaving a short moment without one at dest.
  if (std::rename(dest.c_str(), backup.c_str()) != 0) {
    throwFileFailure(errno, "rename", dest + " " + backup, folder, "cannot backup current binary");
  }
  if (std::rename(newProgram.c_str(), dest.c_str()) == 0) return true;
  const int err = errno;
  // If restoring also fails, the error names both failures and where the old program now lies.
  if (std::rename(backup.c_str(), dest.c_str()) != 0) {
    const errors::Error restore = files::systemError("rename", backup + " " + dest);
    throw errors::Error(
        fmt::format("cannot replace binary: {}; restoring the old binary failed too ({}), it is kept at {}",
                    files::SystemError(err, "rename", newProgram + " " + dest).what(), restore.what(), backup));
  }
  failReplacement(err, newProgram, dest);
}

}  // namespace tovi::commands::update
