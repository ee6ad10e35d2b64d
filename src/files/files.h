// Reading and writing whole files with the permissions and failure texts the program uses.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "files/system_error.h"

namespace tovi::files {

// Every failure below throws "<op> <path>: <reason>" (e.g. "open x.json: no such file or directory").

// Creates the folder and its missing parents with the mode; existing folders are fine.
void makeDirs(const std::string& dir, mode_t mode);
// Writes all of the bytes to the descriptor, going on after a signal interrupted a write; false
// with errno set when a write fails.
bool writeAll(int fd, std::string_view bytes);
// Makes the folder's entries (the names that renames and creates put there) durable.
void syncFolder(const std::string& dir);
// Where a write to the path should land so that a symbolic link stays a link: the final target
// when the path is a link (relative targets read from the link's folder; a dangling link gives
// the path it points to), else the path itself. Throws "readlink <path>: ..." for a loop.
std::string followLinks(const std::string& path);
// The folder part of a path: "." for a bare file name.
std::string folderOf(const std::string& path);
// The text after the path's last slash: the whole text when it has none, empty when it ends in one.
std::string_view nameOf(std::string_view path);

}  // namespace tovi::files
