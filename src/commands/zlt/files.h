// The files the panel writes and reads: result, task, request and per-player files.
#pragma once

#include <string>

namespace tovi::zlt {

// Every failure throws "<op> <path>: <reason>" (for example "open x.json: no such file or directory").

// The whole file.
std::string readFile(const std::string& path);
// Creates the folder and its missing parents with mode 0755; existing folders are fine.
void makeDirs(const std::string& dir);
// Writes the content, creating the file with mode 0644 or replacing what an existing one held.
void writeFile(const std::string& path, const std::string& content);
// The folder part of a path: "." for a bare file name.
std::string folderOf(const std::string& path);

}  // namespace tovi::zlt
