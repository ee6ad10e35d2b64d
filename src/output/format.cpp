#include "output/format.h"

#include "errors/errors.h"
#include "text/quote.h"

namespace tovi::output {

std::string parseFormat(std::string_view value) {
  std::string_view trimmed = value;
  constexpr std::string_view blanks = " \t\n\r\v\f";
  trimmed.remove_prefix(std::min(trimmed.find_first_not_of(blanks), trimmed.size()));
  trimmed.remove_suffix(trimmed.size() - (trimmed.find_last_not_of(blanks) + 1));
  std::string lowered(trimmed);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lowered.empty() || lowered == tableFormat) return std::string(tableFormat);
  if (lowered == jsonFormat) return std::string(jsonFormat);
  if (lowered == yamlFormat || lowered == "yml") return std::string(yamlFormat);
  throw errors::Error("invalid --output " + text::quote(value) + ": must be one of table, json, yaml");
}

}  // namespace tovi::output
