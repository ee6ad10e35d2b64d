/*
 * Checks that parseFormat trims and lowercases the --output value, reads an empty value as table
 * and yml as yaml, and throws errors::Error for anything else, quoting the value exactly as given.
 */
#include <gtest/gtest.h>

#include "errors/errors.h"
#include "output/format.h"

namespace tovi::output {
namespace {

TEST(ParseFormat, NormalisesTheThreeFormats) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "table"},    {"table", "table"}, {" TABLE ", "table"}, {"json", "json"},    {"JSON", "json"},
      {"yaml", "yaml"}, {"yml", "yaml"},    {"  yaml  ", "yaml"}, {"\tYml\n", "yaml"},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(parseFormat(value), want) << value;
}

TEST(ParseFormat, RejectsOtherValuesQuotedAsGiven) {
  const std::pair<std::string, std::string> cases[] = {
      {"xml", R"(invalid --output "xml": must be one of table, json, yaml)"},
      {" Xml ", R"(invalid --output " Xml ": must be one of table, json, yaml)"},
      {"a\"b", R"(invalid --output "a\"b": must be one of table, json, yaml)"},
  };
  for (const auto& [value, message] : cases) {
    try {
      parseFormat(value);
      // Reached only when parseFormat returns instead of throwing; the error's quoted value keeps
      // the surrounding spaces and backslash-escapes an inner quote.
      ADD_FAILURE() << value;
    } catch (const errors::Error& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace tovi::output
