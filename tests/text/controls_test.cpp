#include "text/controls.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

TEST(EscapeControls, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"tab\tand\nnewline", "tab\tand\nnewline"},
      {"\x1b[2J\r\a\b\x7f", "\\u001b[2J\\u000d\\u0007\\u0008\\u007f"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      // C1 controls as UTF-8 and as lone bytes.
      {"\xc2\x9b"
       "31m \xc2\x85",
       "\\u009b31m \\u0085"},
      {"a\x9b"
       "b",
       "a\\u009bb"},
      // Characters whose UTF-8 holds bytes 80 to 9F stay as they are.
      {"\xc3\x89 \xe6\x97\xa5 \xf0\x9f\x98\x80 \xc2\xa0", "\xc3\x89 \xe6\x97\xa5 \xf0\x9f\x98\x80 \xc2\xa0"},
      {"\xc3\x89\x89", "\xc3\x89\\u0089"},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(escapeControls(in), want) << in;
    // A one-line text differs only in its newlines.
    std::string oneLine = want;
    for (std::size_t at; (at = oneLine.find('\n')) != std::string::npos;) oneLine.replace(at, 1, "\\u000a");
    EXPECT_EQ(escapeControls(in, Newlines::escape), oneLine) << in;
  }
}

}  // namespace
}  // namespace tovi::text
