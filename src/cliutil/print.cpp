#include "cliutil/print.h"

#include <optional>

#include "client/envelope.h"
#include "json/json.h"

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
  std::optional<json::Document> doc;
  try {
    doc.emplace(json::parseView(answer));
  } catch (const json::SyntaxError&) {
    return output::printParsed(nullptr, answer, outputFormat(command), command.out());
  }
  const json::Value* data = client::loneData(doc->root());
  const json::Value& shown = data != nullptr ? *data : doc->root();
  output::printParsed(&shown, data != nullptr ? data->raw() : answer, outputFormat(command), command.out());
}

}  // namespace tovi::cliutil
