// Text from the service made safe for a terminal: control characters shown, never obeyed.
#pragma once

#include <string>
#include <string_view>

namespace tovi::text {

// Which line breaks stay: a newline (texts of several lines); a newline and a CR directly before
// it (a text received whole, whose lines may end in CR LF: a lone CR, which would overwrite its
// line, is still escaped); or none (texts shown on one line, where a line break would forge the
// next line, as service text placed in a message).
enum class Newlines { keep, keepCRLF, escape };

// A C0 control (below U+0020, tab and line breaks included), DEL or a C1 control (U+0080 to
// U+009F): the characters that a terminal obeys rather than shows.
constexpr bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp < 0xa0); }

// A C1 control encoded as UTF-8 (C2 80 to C2 9F) at p: what escaping code that reads bytes looks
// for beyond ASCII, some terminals acting on U+009B as CSI as they act on ESC.
inline bool isEncodedC1(const char* p, const char* end) {
  return end - p >= 2 && static_cast<unsigned char>(p[0]) == 0xc2 && static_cast<unsigned char>(p[1]) >= 0x80 &&
         static_cast<unsigned char>(p[1]) <= 0x9f;
}

// Appends s with every C0 control but tab and the line breaks that `newlines` keeps, DEL, and
// every C1 control (as UTF-8 or as a lone byte) written as \u00XX, so that it cannot move the
// cursor, retitle the window or forge lines; everything else is kept byte for byte.
void appendControlsEscaped(std::string& out, std::string_view s, Newlines newlines = Newlines::keep);

// The same as a new text.
std::string escapeControls(std::string_view s, Newlines newlines = Newlines::keep);

// Where a piece of s that starts at `from` and holds about `size` bytes ends, so that the
// pieces escaped one by one give the same text as s escaped whole (and count the same
// characters): after an ASCII byte other than CR (whose fate the next byte decides), or at the
// end of s.
std::size_t controlsPieceEnd(std::string_view s, std::size_t from, std::size_t size);

}  // namespace tovi::text
