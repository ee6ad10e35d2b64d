#include "cliutil/print.h"

namespace tovi::cliutil {

std::string outputFormat(const cli::Command& command) {
  try {
    return output::parseFormat(command.getString("output"));
  } catch (const std::exception&) {
    return "table";
  }
}

void printResult(std::string_view body, const cli::Command& command) {
  output::printRaw(body, outputFormat(command), command.out());
}

void printAnswer(std::string_view answer, const cli::Command& command) {
  output::printAnswer(answer, outputFormat(command), command.out());
}

}  // namespace tovi::cliutil
