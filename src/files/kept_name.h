// Names for files the program keeps for the user beside the file they belong to: names the user
// sees, that no sweep takes and that replace nothing.
#pragma once

#include <string>

namespace tovi::files {

// Gives the file at path a second name, "<base>.kept", else "<base>.kept-2", "<base>.kept-3", …
// (a name that exists is never taken), and returns it. Throws SystemError "link <path>: <reason>"
// (a file system without hard links among them).
std::string linkKept(const std::string& path, const std::string& base);
// Moves the file at path to the first free kept name, as linkKept names them, and returns it.
// Throws SystemError "rename <path>: <reason>".
std::string moveKept(const std::string& path, const std::string& base);

}  // namespace tovi::files
