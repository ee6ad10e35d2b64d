// Writing a printed text to the output stream, so that a failed write is never taken for success.
#pragma once

#include <ostream>
#include <string_view>

namespace tovi::output {

// Flushes out; throws errors::Error ("write error: <reason>") when it or an earlier write to it
// failed, so that a full disk is never reported as success.
void flushOut(std::ostream& out);
// Writes text to out in one piece and flushes it (flushOut), whatever the format.
void writeOut(std::string_view text, std::ostream& out);

}  // namespace tovi::output
