// Checks of a parsed value against the C++ type it is read as: the TypeError of a value of
// another kind, and integers read exactly.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "json/value.h"

namespace tovi::json::detail {

// Throws TypeError naming v's kind and the expected type.
[[noreturn]] void throwKind(const Value& v, std::string expectedType);
// The same for a number that the expected type cannot hold: "number 1.5".
[[noreturn]] void throwNumberRange(const Value& v, std::string expectedType);

// An integer type's name as error texts show it: "int64", "uint32".
template <class T>
std::string integerTypeName() {
  return (std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8);
}

// An integer literal that fits T; fractions, exponents and overflow throw TypeError.
template <class T>
T integerFrom(const Value& v) {
  if (!v.isNumber()) throwKind(v, integerTypeName<T>());
  std::string_view lit = v.raw();
  T n{};
  auto [end, ec] = std::from_chars(lit.data(), lit.data() + lit.size(), n);
  if (ec != std::errc() || end != lit.data() + lit.size()) throwNumberRange(v, integerTypeName<T>());
  return n;
}

}  // namespace tovi::json::detail
