// The output formats that --output selects.
#pragma once

#include <string>
#include <string_view>

namespace tovi::output {

inline constexpr std::string_view tableFormat = "table";
inline constexpr std::string_view jsonFormat = "json";
inline constexpr std::string_view yamlFormat = "yaml";

// Trimmed and lowered: "" or "table" gives "table", "json" gives "json", "yaml" or "yml"
// gives "yaml". Anything else throws "invalid --output %q: must be one of table, json, yaml"
// quoting the value as given (callers that ignore the error use "table").
std::string parseFormat(std::string_view value);

}  // namespace tovi::output
