// Printing a command's result on the context's output stream, in the format that --output named.
#pragma once

#include <string_view>

#include "cliutil/context.h"
#include "output/print.h"

namespace tovi::cliutil {

template <class T>
void print(const T& value, const Context& context) {
  output::print(value, context.options.outputFormat, *context.out);
}

// A raw answer body of the service, in the run's format.
void printResult(std::string_view body, const Context& context);
// printResult of the answer's lone "data" (client::unwrapData), from one reading of the answer.
void printAnswer(std::string_view answer, const Context& context);

}  // namespace tovi::cliutil
