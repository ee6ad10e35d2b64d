// The number form of JSON output.
#pragma once

#include <string>

namespace tovi::json {

// Shortest round-trip form; exponent only when |x| < 1e-6 or |x| >= 1e21 (1e-7, 1e+21),
// plain decimal otherwise (1e20 gives 100000000000000000000). Throws EncodeError for NaN and infinities.
std::string formatFloatJSON(double x);

}  // namespace tovi::json
