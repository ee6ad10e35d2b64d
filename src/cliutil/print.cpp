#include "cliutil/print.h"

#include <optional>

#include "client/envelope.h"
#include "json/json.h"

namespace tovi::cliutil {

void printResult(std::string_view body, const Context& context) {
  output::printRaw(body, context.options.outputFormat, *context.out);
}

void printAnswer(std::string_view answer, const Context& context) {
  const std::string& format = context.options.outputFormat;
  std::optional<json::Document> doc;
  try {
    doc.emplace(json::parseView(answer));
  } catch (const json::SyntaxError&) {
    return output::printParsed(nullptr, answer, format, *context.out);
  }
  const json::Value* data = client::loneData(doc->root());
  const json::Value& shown = data != nullptr ? *data : doc->root();
  output::printParsed(&shown, data != nullptr ? data->raw() : answer, format, *context.out);
}

}  // namespace tovi::cliutil
