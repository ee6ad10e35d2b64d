// Reading and writing whole files with the permissions and failure texts the program uses.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errors/errors.h"
#include "files/same_file.h"
#include "files/system_error.h"
#include "files/temp_file.h"

namespace tovi::files {

// Every failure below throws "<op> <path>: <reason>" (e.g. "open x.json: no such file or directory").

// The whole file.
std::string readFile(const std::string& path);
// The whole file, or nullopt when it does not exist.
std::optional<std::string> readFileIfExists(const std::string& path);
// What readRegularFile found at a path.
struct RegularFileRead {
  enum class Outcome { read, missing, notRegular, tooLarge };
  Outcome outcome = Outcome::missing;
  std::string content;  // the whole file when read
};
// The whole file when the path (after links) names a regular file of at most maxSize bytes. It is
// opened without blocking and checked on the descriptor, so that a FIFO or a device there is
// reported instead of waited on or read without end.
RegularFileRead readRegularFile(const std::string& path, std::size_t maxSize);
// Creates the folder and its missing parents with the mode; existing folders are fine.
void makeDirs(const std::string& dir, mode_t mode);
// Writes the content, creating the file with the mode or replacing what an existing one held.
void writeFile(const std::string& path, std::string_view content, mode_t mode);
// sweepAbandonedTemps for the callers that still name their targets; every abandoned temporary
// in the folder goes, whatever its target.
void removeAbandonedTemps(const std::string& folder, const std::function<bool(std::string_view name)>& isTarget);
// Makes the folder's entries (the names that renames and creates put there) durable.
void syncFolder(const std::string& dir);
// Where a write to the path should land so that a symbolic link stays a link: the final target
// when the path is a link (relative targets read from the link's folder; a dangling link gives
// the path it points to), else the path itself. Throws "readlink <path>: ..." for a loop.
std::string followLinks(const std::string& path);
// The folder part of a path: "." for a bare file name.
std::string folderOf(const std::string& path);

}  // namespace tovi::files
