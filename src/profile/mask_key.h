// An API key as it is shown.
#pragma once

#include <string>
#include <string_view>

namespace tovi::profile {

// "abcd****wxyz" for keys longer than 8 bytes, else "****"; its control characters escaped for the
// terminal, as for every text shown from the file.
std::string maskKey(std::string_view key);

}  // namespace tovi::profile
