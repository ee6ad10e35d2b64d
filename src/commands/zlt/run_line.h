// The panel's progress protocol: "[ZLT_RUN] ..." lines on standard error.
#pragma once

#include <string_view>

namespace tovi::zlt {

// Writes "[ZLT_RUN] <text>\n" on standard error in a single write, so that lines of
// concurrent tasks never mix.
void writeRunLine(std::string_view text);

}  // namespace tovi::zlt
