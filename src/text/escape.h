// Escaping of query texts (form encoding) and request path segments.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::text {

// Form-value escaping: letters, digits and - _ . ~ kept, blank as '+',
// every other byte as %XX (upper-case hex).
std::string escapeFormValue(std::string_view value);

// "k=v&k=v2&z=..." with keys in ascending byte order and each key's values
// in their given order; empty for an empty query.
std::string formEncode(const std::map<std::string, std::vector<std::string>>& query);

// One path segment: letters, digits and - _ . ~ $ & + = : @ kept, every other
// byte as %XX. "." and ".." become "%2E" and "%2E%2E" so that a segment can
// never climb or stay in the path.
std::string escapePathSegment(std::string_view segment);

}  // namespace tovi::text
