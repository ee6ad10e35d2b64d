/*
 * Builds each "[ZLT_RUN] " line whole, writes it to standard error with a single fwrite, and
 * flushes at once.
 */
#include "commands/zlt/run_line.h"

#include <cstdio>
#include <string>

namespace tovi::zlt {

void writeRunLine(std::string_view text) {
  std::string line = "[ZLT_RUN] ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tovi::zlt
