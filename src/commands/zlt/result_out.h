// Delivering a task's final answer: on standard output, or into the file that --out names.
#pragma once

#include <string>

#include "cli/command.h"

namespace tovi::zlt {

// Creates the out path's folder and its parents (mode 0755); "cannot create output dir: ...".
void makeResultDir(const std::string& out);

// Writes the answer bytes as they are into the out path, creating its folder (mode 0755) and
// replacing an earlier file (mode 0644) whole through a rename, so that an interrupted write
// leaves the old file and a link planted at the name is replaced, not written through. Failures: "cannot create output dir: ..." and
// "cannot write output: ...".
void saveResultFile(const std::string& answer, const std::string& out);

// Without an out path the answer is printed in the command's output format; with one it is
// saved there and "[ZLT_RUN] wrote <out>" follows.
void writeResultOut(const cli::Command& cmd, const std::string& answer, const std::string& out);

}  // namespace tovi::zlt
