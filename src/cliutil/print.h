// Printing a command's result in the format that its --output flag names.
#pragma once

#include <string>
#include <string_view>

#include "cli/command.h"
#include "output/print.h"

namespace tovi::cliutil {

// The normalised --output value; "table" for one that does not parse (the root's hook has
// already refused those before any run handler).
std::string outputFormat(const cli::Command& command);

template <class T>
void print(const T& value, const cli::Command& command) {
  output::print(value, outputFormat(command), command.out());
}

// A raw answer body of the service, in the command's format.
void printResult(std::string_view body, const cli::Command& command);
// printResult of the answer's lone "data" (client::unwrapData), from one reading of the answer.
void printAnswer(std::string_view answer, const cli::Command& command);

}  // namespace tovi::cliutil
