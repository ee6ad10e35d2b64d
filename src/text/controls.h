// Text from the service made safe for a terminal: control characters shown, never obeyed.
#pragma once

#include <string>
#include <string_view>

namespace tovi::text {

// Appends s with every C0 control but tab and newline, DEL, and every C1 control (as UTF-8
// or as a lone byte) written as \u00XX, so that it cannot move the cursor, retitle the
// window or forge lines; everything else is kept byte for byte.
void appendControlsEscaped(std::string& out, std::string_view s);

// The same as a new text.
std::string escapeControls(std::string_view s);

// The same for a text shown within one line (a version, a date): a newline is escaped too, so
// that the text cannot start a line of its own.
std::string escapeControlsInLine(std::string_view s);

}  // namespace tovi::text
