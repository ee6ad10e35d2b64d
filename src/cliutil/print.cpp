/*
 * Passes a raw answer body to the output module in the --output format, written on the context's
 * output stream.
 */
#include "cliutil/print.h"

#include "output/answer.h"

namespace tovi::cliutil {

void printResult(std::string_view body, const Context& context) {
  output::printRaw(body, context.options.outputFormat, *context.out);
}

void printAnswer(std::string_view answer, const Context& context) {
  output::printAnswer(answer, context.options.outputFormat, *context.out);
}

}  // namespace tovi::cliutil
