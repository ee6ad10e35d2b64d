#include "json/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "json/error.h"
#include "json/generic.h"
#include "json/outline.h"
#include "json/reader.h"
#include "json/source_print.h"
#include "json/utf8.h"
#include "json/writer.h"

namespace tovi::json {
namespace {

// A copy of text in a buffer of exactly its size, so that the address sanitizer sees a read
// past its end.
struct ExactBuffer {
  explicit ExactBuffer(std::string_view text) : bytes(std::make_unique<char[]>(text.size())), size(text.size()) {
    text.copy(bytes.get(), size);
  }
  const char* begin() const { return bytes.get(); }
  const char* end() const { return bytes.get() + size; }
  std::string_view view() const { return {begin(), size}; }
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

// Every byte at every place of three blocks, and as the last byte of a text of each length:
// find and copyUntil stop at it exactly when the set holds it.
template <class Set>
void expectSearchesStopAt(const std::function<bool(unsigned char)>& inSet, char filler = 'a') {
  for (unsigned c = 0; c < 256; ++c) {
    for (std::size_t at = 0; at < 48; ++at) {
      for (const std::size_t size : {at + 1, std::size_t{48}}) {
        std::string text(size, filler);
        text[at] = static_cast<char>(c);
        const ExactBuffer buffer(text);
        const std::size_t expected = inSet(static_cast<unsigned char>(c)) ? at : size;
        EXPECT_EQ(bytes::find<Set>(buffer.begin(), buffer.end()) - buffer.begin(), expected) << c << " at " << at;
        // Room for the block that a copy may write beyond its end.
        std::string copied(size + bytes::blockSize, '\0');
        char* w = copied.data();
        EXPECT_EQ(bytes::copyUntil<Set>(w, buffer.begin(), buffer.end()) - buffer.begin(), expected);
        EXPECT_EQ(std::string_view(copied.data(), static_cast<std::size_t>(w - copied.data())),
                  std::string_view(text).substr(0, expected));
      }
    }
  }
}

TEST(ByteSearch, StopsAtTheSetsBytesAtEveryPlaceOfABlock) {
  expectSearchesStopAt<bytes::StringStops>(
      [](unsigned char c) { return c < 0x20 || c >= 0x80 || c == '"' || c == '\\'; });
  expectSearchesStopAt<bytes::NonDigits>([](unsigned char c) { return c < '0' || c > '9'; }, '5');
}

TEST(ByteSearch, EmptyAndShortTexts) {
  const char text[] = "abc";
  EXPECT_EQ(bytes::find<bytes::StringStops>(text, text), text);
  char out[bytes::blockSize];
  char* w = out;
  EXPECT_EQ(bytes::copyUntil<bytes::StringStops>(w, text, text + 3), text + 3);
  EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(w - out)), "abc");
}

std::string decodedOrError(std::string_view text) {
  try {
    return std::string(parseView(text).root().asString());
  } catch (const SyntaxError& e) {
    return std::string(e.what()) + "@" + std::to_string(e.offset());
  }
}

std::string generic(const std::string& text, bool fromOutline, int indent) {
  std::string out;
  Writer w(out, indent);
  if (fromOutline) {
    const Outline outline = Outline::read(text);
    writeGenericSource(w, outline, outline.root());
  } else {
    writeGeneric(w, parse(text).root());
  }
  return out;
}

constexpr std::string_view replacement = "\xef\xbf\xbd";

// A piece of a string body put after 0 to 40 bytes of ASCII, so that it meets every place of a
// block and crosses block ends, in texts that end right after the string.
TEST(Scanner, StringsAtEveryPlaceOfABlock) {
  struct Accepted {
    std::string piece;
    std::string decoded;
    bool utf8;  // whether the body is UTF-8 as it stands
  };
  const std::string r(replacement);
  const Accepted accepted[] = {
      {"\\n", "\n", true},
      {"\\\"", "\"", true},
      {"\\\\\\\"", "\\\"", true},
      {"\\u00e9", "\xc3\xa9", true},
      {"\\ud83d\\ude00", "\xf0\x9f\x98\x80", true},
      {"\\ud800", r, true},
      {"\xc3\xa9", "\xc3\xa9", true},
      {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac", true},
      {"\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae", true},
      {"\xe2\x80\xa8<&>", "\xe2\x80\xa8<&>", true},
      {"\xff", r, false},
      {"\xe6\x97z", r + r + "z", false},
      {"\xed\xa0\x80", r + r + r, false},
      {"\xf4\x90\x80\x80", r + r + r + r, false},
  };
  struct Rejected {
    std::string piece;
    std::string error;
    std::size_t at;  // the offending byte's place in the piece
  };
  const Rejected rejected[] = {
      {"\x01", "invalid character '\\x01' in string literal", 0},
      {"\xc3\xa9\x1f", "invalid character '\\x1f' in string literal", 2},
      {"\\q", "invalid character 'q' in string escape code", 1},
      {"\\u12g4", "invalid character 'g' in \\u hexadecimal character escape", 4},
  };
  // Led by ASCII, or by a character beyond it (from which the scan goes by blocks checked as
  // UTF-8 whole); followed by nothing, ASCII or more characters beyond it.
  std::string words;
  for (int i = 0; i < 6; ++i) words += "\xe6\x97\xa5";
  for (std::size_t before = 0; before <= 40; ++before) {
    for (const std::string& lead : {std::string(before, 'a'), "\xc3\xa9" + std::string(before, 'a')})
      for (const std::string& after : {std::string(), std::string(17, 'b'), words}) {
        for (const Accepted& c : accepted) {
          const std::string body = lead + c.piece + after;
          const ExactBuffer text("\"" + body + "\"");
          EXPECT_EQ(decodedOrError(text.view()), lead + c.decoded + after) << body;
          EXPECT_EQ(Outline::read(text.view()).stringBytes() == utf8::Status::valid, c.utf8) << body;
          // The walk over the text finds the same ends and writes the same bytes as the tree.
          const std::string document = "{\"" + body + "\":[\"" + body + "\",\"" + body + "\"],\"" + lead + "\":1}";
          for (const int indent : {0, 2})
            EXPECT_EQ(generic(document, true, indent), generic(document, false, indent)) << document;
        }
        for (const Rejected& c : rejected) {
          const std::string text = "\"" + lead + c.piece + after + "\"";
          EXPECT_EQ(decodedOrError(ExactBuffer(text).view()), c.error + "@" + std::to_string(1 + lead.size() + c.at))
              << text;
        }
      }
  }
}

// Strings of pieces of UTF-8, whole, cut or broken, in random order: the scan by blocks tells
// them UTF-8 exactly when a check of one character after another does.
TEST(Scanner, TellsUTF8AsACharacterByCharacterCheck) {
  const std::string_view pieces[] = {
      "a",    " ",        "\xc3\xa9",     "\xe6\x97\xa5",    "\xf0\x9f\x8e\xae", "\xc3",         "\xe6\x97",
      "\x80", "\xbf",     "\xc0\xaf",     "\xed\xa0\x80",    "\xf4\x90\x80\x80", "\xe0\x9f\xbf", "\xf0\x8f\xbf\xbf",
      "\xff", "\xf5\x80", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf"};
  std::uint32_t seed = 7;
  auto next = [&] { return (seed = seed * 1664525 + 1013904223) >> 8; };
  for (int round = 0; round < 3000; ++round) {
    std::string body;
    for (std::uint32_t n = next() % 40; n-- > 0;) body += pieces[next() % std::size(pieces)];
    bool utf8 = true;
    for (const char* p = body.data(); p < body.data() + body.size(); ++p) {
      const std::size_t n = utf8::validLength(p, body.data() + body.size());
      if (n == 0) utf8 = false;
      if (n > 1) p += n - 1;
    }
    const ExactBuffer text("[ \"" + body + "\"]");
    EXPECT_EQ(Outline::read(text.view()).stringBytes() == utf8::Status::valid, utf8) << body;
  }
}

// A character cut off at every place before the text's end, where the scan by blocks hands over
// to the bytes one by one.
TEST(Scanner, CharacterCutOffNearTheTextsEnd) {
  // The string as an item or as a name, followed by ASCII, its end, or a whole character.
  const std::pair<std::string_view, std::string_view> wrappers[] = {{"[ \"", "\"]"}, {"[{\"", "\":1}]"}};
  for (std::size_t before = 0; before <= 40; ++before)
    for (const std::string_view cut : {"\xe6\x97", "\xf0\x9f\x8e", "\xc3", "\xe6"})
      for (const std::string_view next : {"z", "", "\xc3\xa9"})
        for (const auto& [open, close] : wrappers) {
          const ExactBuffer text(std::string(open) + "\xc3\xa9" + std::string(before, 'a') + std::string(cut) +
                                 std::string(next) + std::string(close));
          EXPECT_EQ(Outline::read(text.view()).stringBytes(), utf8::Status::unchecked) << text.view();
        }
}

// A string cut off at every place, in the middle of an escape or a character too.
TEST(Scanner, TextEndingInsideAStringAtEveryPlace) {
  for (std::size_t before = 0; before <= 40; ++before) {
    for (const std::string_view cut : {"", "\\", "\\u00", "\xc3", "\xe6\x97", "\xc3\xa9"})
      for (const std::string_view start : {"[\"", "[ \"\xc3\xa9"}) {  // the second goes by blocks
        const std::string text = std::string(start) + std::string(before, 'a') + std::string(cut);
        EXPECT_EQ(decodedOrError(ExactBuffer(text).view()),
                  "unexpected end of JSON input@" + std::to_string(text.size()))
            << text;
      }
  }
}

// Numbers of every length up to three blocks, before each byte that may end them.
TEST(Scanner, ScalarsOfEveryLength) {
  for (std::size_t digits = 1; digits <= 48; ++digits) {
    for (const std::string& number :
         {std::string(digits, '7'), "-0." + std::string(digits, '3'), "1." + std::string(digits, '5') + "e-7"}) {
      const std::string document = "{\"a\":" + number + ",\"b\":[" + number + " ," + number + "\n]," + "\"c\":[" +
                                   number + "],\"d\":{\"e\":" + number + "}}";
      for (const int indent : {0, 2})
        EXPECT_EQ(generic(document, true, indent), generic(document, false, indent)) << document;
      EXPECT_EQ(parseView(ExactBuffer(number).view()).root().raw(), number);  // ending the text
    }
    // Cut off at the text's end.
    const std::string integer(digits, '7');
    for (const std::string& cut : {integer + "e", integer + "E+", integer + ".", "-" + integer, std::string("-")}) {
      std::string error;
      try {
        parseView(ExactBuffer(cut).view());
      } catch (const SyntaxError& e) {
        error = std::string(e.what()) + "@" + std::to_string(e.offset());
      }
      EXPECT_EQ(error,
                cut[0] == '-' && cut.size() > 1 ? "" : "unexpected end of JSON input@" + std::to_string(cut.size()))
          << cut;
    }
  }
}

// The writer's escaping of a piece at every place of a block, against its form written out.
TEST(Escape, PiecesAtEveryPlaceOfABlock) {
  const std::pair<std::string, std::string> cases[] = {
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\n", "\\n"},
      {"\x01", "\\u0001"},
      {"<", "\\u003c"},
      {">", "\\u003e"},
      {"&", "\\u0026"},
      {"\xe2\x80\xa8", "\\u2028"},
      {"\xe2\x80\xa9", "\\u2029"},
      {"\xe2\x82\xac", "\xe2\x82\xac"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"\xff", "\\ufffd"},
  };
  for (std::size_t before = 0; before <= 40; ++before) {
    const std::string lead(before, 'a');
    for (const auto& [piece, escaped] : cases) {
      for (const std::string& after : {std::string(), std::string(20, 'b')}) {
        std::string out;
        Writer(out).string(lead + piece + after);
        EXPECT_EQ(out, "\"" + lead + escaped + after + "\"") << before << " " << piece;
      }
    }
  }
}

}  // namespace
}  // namespace tovi::json
