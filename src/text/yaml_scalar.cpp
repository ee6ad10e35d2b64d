#include "text/yaml_scalar.h"

#include <array>
#include <regex>
#include <string>

namespace tovi::text {

namespace {

// Plain words that read back as null, a boolean or the merge key.
constexpr std::array<std::string_view, 27> kWords = {
    "~",   "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE", "y",   "Y",   "yes", "Yes",
    "YES", "n",    "N",    "no",   "No",   "NO",   "on",   "On",    "ON",    "off",   "Off", "OFF", "<<",
};

const std::regex& numberOrTime() {
  static const std::regex re(
      "[-+]?[0-9][0-9_]*"                                              // integer, also old octal
      "|0x[0-9a-fA-F_]+|0o[0-7_]+|0b[01_]+"                            // other bases
      "|[-+]?(\\.[0-9]+|[0-9][0-9_]*(\\.[0-9_]*)?)([eE][-+]?[0-9]+)?"  // float
      "|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)"
      "|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\\.[0-9_]*)?"                           // base 60
      "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt ]+[0-9]{1,2}:[0-9]{2}:[0-9]{2}.*)?",  // date and time
      std::regex::optimize);
  return re;
}

}  // namespace

bool yamlNeedsQuotes(std::string_view s) {
  if (s.empty()) return true;
  for (const auto w : kWords)
    if (s == w) return true;
  // Every number or time starts with a digit, a sign or a dot; skip the
  // expression for all other texts.
  const char c = s.front();
  if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return false;
  return std::regex_match(s.begin(), s.end(), numberOrTime());
}

}  // namespace tovi::text
