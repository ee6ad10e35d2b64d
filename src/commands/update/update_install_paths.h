// Where `update install` writes: the running program's own file, or a folder the user names.
#pragma once

#include <string>

namespace tovi::commands::update {

// A leading "~" (alone or before "/") becomes the home folder (empty: not defined); every path is made absolute
// against the working folder and cleaned. "~name/..." is an ordinary relative path.
// Declared for its table of cases, whose folders installDest would make.
std::string expandUser(const std::string& path, const std::string& home);

// The file to replace: the running program, or with dir (the --dir value, empty: none) the
// program's base name inside that folder (after expandUser), which is created with its parents.
std::string installDest(const std::string& dir, const std::string& home);

// Proves that a file can be created in the folder, by creating and removing a probe file.
void checkWritableDir(const std::string& folder);

}  // namespace tovi::commands::update
