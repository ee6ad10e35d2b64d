// Running a local program for a short answer on its standard output.
#pragma once

#include <string>
#include <vector>

namespace tovi::platform {

// Runs the program (looked up on PATH, with the arguments as given and no shell) in the working
// folder and the inherited environment, waits for it and returns its standard output without
// white space at either end. Its error output is discarded. Any failure (not found, not
// started, killed, a non-zero exit status) gives the empty text.
std::string runTrim(const std::string& program, const std::vector<std::string>& args);

}  // namespace tovi::platform
