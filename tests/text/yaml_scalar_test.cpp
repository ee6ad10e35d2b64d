#include "text/yaml_scalar.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

TEST(YamlNeedsQuotes, TextsThatReadBackAsOtherTypes) {
  for (const char* s : {"",     "730",   "-3",   "+1",    "1_000", "0x1F", "0o17",       "1.5",
                        "1e3",  ".5",    ".inf", "-.Inf", ".nan",  "1:30", "2024-01-02", "2024-01-02T10:20:30Z",
                        "true", "False", "yes",  "No",    "on",    "OFF",  "y",          "null",
                        "~",    "<<"})
    EXPECT_TRUE(yamlNeedsQuotes(s)) << s;
}

TEST(YamlNeedsQuotes, PlainTexts) {
  for (const char* s : {"abc", "prod", "a b", "730a", "v1.3.13", "1.2.3", "-", ".config", "x:y", "sk-abc123",
                        "\xC3\xA9", "nulls", "trueish"})
    EXPECT_FALSE(yamlNeedsQuotes(s)) << s;
}

}  // namespace
}  // namespace tovi::text
