/*
 * Throws TypeErrors: one naming the value's JSON kind, one quoting an out-of-range number's text,
 * as in "number 300".
 */
#include "json/kind_check.h"

#include "json/error.h"

namespace tovi::json::detail {

void throwKind(const Value& v, std::string expectedType) {
  throw TypeError(std::string(kindName(v.kind())), std::move(expectedType));
}

void throwNumberRange(const Value& v, std::string expectedType) {
  throw TypeError("number " + std::string(v.raw()), std::move(expectedType));
}

}  // namespace tovi::json::detail
