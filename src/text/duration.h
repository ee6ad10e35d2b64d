// Durations written in the familiar "1m30s" notation.
#pragma once

#include <chrono>
#include <string>

namespace tovi::text {

// The shortest text: "0s", "750ns", "1.5µs", "1.234567ms", "2.5s", "1m30s", "1h0m0s".
std::string formatDuration(std::chrono::nanoseconds d);

// d rounded to a multiple of m, halves away from zero (m > 0).
std::chrono::nanoseconds roundDuration(std::chrono::nanoseconds d, std::chrono::nanoseconds m);

}  // namespace tovi::text
