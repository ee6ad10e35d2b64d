/*
 * Builds the whole "[ZLT_RUN] " line, prefix through newline, in one string before it reaches the
 * error stream.
 */
#include "commands/zlt/task/run_line.h"

#include <string>

namespace tovi::commands::zlt::task {

void writeRunLine(const cliutil::Context& context, std::string_view text) {
  std::string line = "[ZLT_RUN] ";
  line.append(text);
  line.push_back('\n');
  context.writeErr(line);
}

}  // namespace tovi::commands::zlt::task
