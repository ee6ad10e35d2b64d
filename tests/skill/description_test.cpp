// The summary that skill list shows for a SKILL.md.
#include <gtest/gtest.h>

#include <string>

#include "skill/description.h"

namespace tovi::skill {
namespace {

// A description longer than 60 bytes is cut to 57 bytes plus "...", 60 in all, while exactly 60
// stays whole; 61 bytes gives 57 a's and "...".
TEST(ExtractDescription, Cases) {
  const std::string sixty(60, 'a');
  const std::string sixtyOne = sixty + "b";
  // "é" is two bytes: a cut at 57 bytes may split it.
  const std::string splitChar = std::string(56, 'x') + "\u00e9" + std::string(10, 'y');
  struct Case {
    std::string document;
    std::string want;
  };
  // Surrounding quotes and blanks are stripped, the front matter may begin after other lines and
  // its fences may carry blanks and CR, the first description wins, lines after the closing fence
  // are ignored, an unclosed block is still read, and text without an opening fence gives "".
  const Case cases[] = {
      {"---\nname: a\ndescription: \"short text\"\n---\n", "short text"},
      {"---\ndescription: plain\n---\n", "plain"},
      {"---\ndescription:   \" \"both ends\" \"  \n---\n", "both ends"},
      {"---\ndescription: " + sixty + "\n---\n", sixty},
      {"---\ndescription: \"" + sixtyOne + "\"\n---\n", sixty.substr(0, 57) + "..."},
      {"---\ndescription: " + splitChar + "\n---\n", splitChar.substr(0, 57) + "..."},
      {"intro\ndescription: before\n  ---  \r\n\tdescription: inside\r\n---\n", "inside"},
      {"---\ndescription: first\ndescription: second\n---\n", "first"},
      {"---\nname: a\n---\ndescription: after the block\n", ""},
      {"---\nname: a\n  description: indented counts\n", "indented counts"},
      {"description: no front matter\n", ""},
      {"---\nname: a\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(extractDescription(c.document), c.want) << c.document;
}

}  // namespace
}  // namespace tovi::skill
