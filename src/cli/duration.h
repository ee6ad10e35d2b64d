// Reading duration flags in the familiar "1m30s" notation.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tovi::cli {

// Reads "15s", "1m30s", "500ms", "1.5h", "-2us", "0"; units ns, us, µs, ms, s, m, h.
// A bare number other than 0 is an error; throws errors::Error with the reason.
std::chrono::nanoseconds parseDuration(std::string_view text);

}  // namespace tovi::cli
