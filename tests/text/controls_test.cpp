#include "text/controls.h"

#include <gtest/gtest.h>

namespace tovi::text {
namespace {

// C0, DEL and C1 are controls; the characters on either side of each range are not.
TEST(IsControl, C0DelAndC1) {
  const std::pair<char32_t, bool> cases[] = {
      {0x00, true}, {'\t', true}, {'\n', true}, {0x1f, true},  {' ', false},    {'~', false},    {0x7f, true},
      {0x80, true}, {0x85, true}, {0x9f, true}, {0xa0, false}, {0x2028, false}, {0xfffd, false},
  };
  for (const auto& [cp, control] : cases) EXPECT_EQ(isControl(cp), control) << static_cast<unsigned>(cp);
}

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

// A text received whole keeps its line ends, CR LF among them; a CR anywhere else would
// overwrite its line and is escaped.
TEST(EscapeControls, KeepsCRLFLineEndsOfATextReceivedWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb\r\n", "a\r\nb\r\n"}, {"a\rb", "a\\u000db"},   {"a\r\r\nb", "a\\u000d\r\nb"},
      {"a\n\rb", "a\n\\u000db"},    {"end\r", "end\\u000d"}, {"\x1b[1A\r\n\xc2\x85", "\\u001b[1A\r\n\\u0085"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(escapeControls(in, Newlines::keepCRLF), want) << in;
  // The other forms escape every CR.
  EXPECT_EQ(escapeControls("a\r\nb"), "a\\u000d\nb");
  EXPECT_EQ(escapeControls("a\r\nb", Newlines::escape), "a\\u000d\\u000ab");
}

// Pieces escaped one by one give the text escaped whole, wherever they would end: a piece does
// not end inside a character or between a CR and the byte after it.
TEST(ControlsPieceEnd, PiecesEscapeAsTheWhole) {
  const std::string text = "ab\r\ncd\xc3\xa9\r\r\n\xc2\x85\re\x9b\r";
  for (const Newlines newlines : {Newlines::keep, Newlines::keepCRLF, Newlines::escape}) {
    for (std::size_t size = 1; size <= text.size(); ++size) {
      std::string pieces;
      for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = controlsPieceEnd(text, from, size);
        ASSERT_GT(end, from);
        appendControlsEscaped(pieces, std::string_view(text).substr(from, end - from), newlines);
        from = end;
      }
      EXPECT_EQ(pieces, escapeControls(text, newlines)) << size;
    }
  }
}

}  // namespace
}  // namespace tovi::text
