/*
 * Turns an --output value into one of the three format names, taking an empty value as table and
 * "yml" as yaml, and throws on any other value.
 */
#include "output/format.h"

#include "errors/errors.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace tovi::output {

std::string parseFormat(std::string_view value) {
  std::string lowered(text::trimSpace(value));
  // Only ASCII letters are lowered, so any other byte must match exactly.
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lowered.empty() || lowered == tableFormat) return std::string(tableFormat);
  if (lowered == jsonFormat) return std::string(jsonFormat);
  if (lowered == yamlFormat || lowered == "yml") return std::string(yamlFormat);
  throw errors::Error("invalid --output " + text::quote(value) + ": must be one of table, json, yaml");
}

}  // namespace tovi::output
