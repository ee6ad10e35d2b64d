#include "commands/zlt/task/run_line.h"

#include <string>

namespace tovi::zlt::task {

void writeRunLine(const cliutil::Context& context, std::string_view text) {
  std::string line = "[ZLT_RUN] ";
  line.append(text);
  line.push_back('\n');
  context.writeErr(line);
}

}  // namespace tovi::zlt::task
