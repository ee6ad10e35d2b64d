// The one reader of the files the program finds for itself (the config, caches, files it wrote
// earlier) and of the files a user names as input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "files/unique_fd.h"

namespace tovi::files {

// The whole file at path, or nullopt when nothing is there (ENOENT; a file where a folder should
// be on the way, ENOTDIR, throws "open <path>: not a directory").
// Opened without blocking and checked on the descriptor, so that a FIFO or a device there is
// refused instead of waited on or read without end. A FIFO, a device or a socket throws
// "not a regular file"; more than maxSize bytes (at open or while reading) throws
// "larger than <size>" (e.g. "larger than 16 MiB"): bare causes, meant to go inside the caller's
// own message. A folder throws "read <path>: is a directory", any other failure
// "<op> <path>: <reason>".
std::optional<std::string> readLocalFile(const std::string& path, std::size_t maxSize);
// readLocalFile for a caller to whom a file that cannot be read is as good as none: nullopt when
// it is missing or cannot be read as a regular file within the bound.
std::optional<std::string> readableLocalFile(const std::string& path, std::size_t maxSize);
// A descriptor open for reading the file at path as readLocalFile opens it (without blocking on a
// FIFO, never becoming the controlling terminal), for a caller that must look at the file before
// reading it; none, with errno set, when it cannot be opened.
UniqueFd openLocalFile(const std::string& path);
// The same checks and read for a file the caller already holds open (for example under a lock).
std::string readLocalFile(int fd, const std::string& pathForErrors, std::size_t maxSize);
// A path the user named as input: may be a pipe or a process substitution, read as a stream to
// its end, bounded by maxSize ("larger than <size>"). A missing file throws
// "open <path>: no such file or directory", a folder "read <path>: is a directory".
std::string readUserInput(const std::string& path, std::size_t maxSize);

}  // namespace tovi::files
