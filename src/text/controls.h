// Text from the service made safe for a terminal: control characters shown, never obeyed.
#pragma once

#include <string>
#include <string_view>

namespace tovi::text {

// Whether a newline stays a line break (texts of several lines) or is escaped too (texts shown
// on one line, where a line break would forge the next line).
enum class Newlines { keep, escape };

// Appends s with every C0 control but tab and newline, DEL, and every C1 control (as UTF-8
// or as a lone byte) written as \u00XX, so that it cannot move the cursor, retitle the
// window or forge lines; everything else is kept byte for byte.
void appendControlsEscaped(std::string& out, std::string_view s, Newlines newlines = Newlines::keep);

// The same as a new text.
std::string escapeControls(std::string_view s, Newlines newlines = Newlines::keep);

// Where a piece of s that starts at `from` and holds about `size` bytes ends, so that the
// pieces escaped one by one give the same text as s escaped whole (and count the same
// characters): after an ASCII byte, or at the end of s.
std::size_t controlsPieceEnd(std::string_view s, std::size_t from, std::size_t size);

}  // namespace tovi::text
