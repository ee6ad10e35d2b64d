// Escaping of query texts (form encoding) and request path segments.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::text {

// "k=v&k=v2&z=..." with keys in ascending byte order and each key's values
// in their given order; empty for an empty query. Keys and values keep letters,
// digits and - _ . ~, a blank becomes '+', every other byte %XX (upper-case hex).
std::string formEncode(const std::map<std::string, std::vector<std::string>>& query);

// One path segment: letters, digits and - _ . ~ $ & + = : @ kept, every other
// byte as %XX. "." and ".." become "%2E" and "%2E%2E" so that a segment can
// never climb or stay in the path.
std::string escapePathSegment(std::string_view segment);

}  // namespace tovi::text
