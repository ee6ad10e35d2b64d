// What a print that runs out of memory reports.
#pragma once

#include <string>
#include <string_view>

namespace tovi::output {

// "out of memory while printing <what>".
std::string outOfMemoryMessage(std::string_view what);

}  // namespace tovi::output
