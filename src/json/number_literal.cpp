#include "json/number_literal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tovi::json {

namespace {

// A double holds every integer of 15 digits and tells apart every decimal of 15 significant digits.
constexpr std::size_t exactDigits = 15;
// 10^38 < 2^128: integers of up to 38 digits are compared in 128-bit arithmetic.
constexpr std::size_t wideDigits = 38;
// No double needs more significant digits to read back as itself.
constexpr std::size_t maxShortestDigits = 17;
__extension__ using Wide = unsigned __int128;

std::string_view unsignedPart(std::string_view literal) {
  return literal.substr(!literal.empty() && literal[0] == '-' ? 1 : 0);
}

// Literals are short: a plain loop beats the library's searches for a set of bytes. No other
// byte of a literal reads as 'e' with the letter-case bit set.
bool hasExponent(std::string_view literal) {
  for (const char c : literal)
    if ((c | 0x20) == 'e') return true;
  return false;
}

// Whether the significant digits of a plain fraction (digits from `first`, the point skipped)
// are the shortest digits that read back as its double, which the generic form prints.
bool hasShortestDigits(std::string_view literal, std::string_view digits, std::size_t first) {
  double x = 0;
  if (!readDouble(literal, x)) return false;
  char shortest[32];
  const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, x, std::chars_format::scientific);
  if (ec != std::errc()) return false;
  std::size_t at = first;
  for (const char* s = shortest + (x < 0 ? 1 : 0); s < end && *s != 'e'; ++s) {
    if (*s == '.') continue;
    if (at < digits.size() && digits[at] == '.') ++at;
    if (at >= digits.size() || digits[at] != *s) return false;
    ++at;
  }
  return at == digits.size();
}

}  // namespace

bool readDouble(std::string_view literal, double& x) {
  auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), x);
  if (ec == std::errc() && end == literal.data() + literal.size()) return true;
  if (ec != std::errc::result_out_of_range) return false;
  // strtod tells the two ends apart: an overflow gives infinity, an underflow zero or a subnormal.
  const std::string copy(literal);
  x = std::strtod(copy.c_str(), nullptr);
  return std::fabs(x) < 1;
}

bool isIntegerLiteral(std::string_view literal) {
  return literal.find('.') == std::string_view::npos && !hasExponent(literal);
}

bool isInexactIntegerLiteral(std::string_view literal) {
  if (!isIntegerLiteral(literal)) return false;
  const std::string_view digits = unsignedPart(literal);
  if (digits.size() <= exactDigits) return false;
  if (digits.size() <= wideDigits) {
    // Converting the integer rounds to the nearest double as reading its digits does.
    Wide n = 0;
    for (const char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
    return static_cast<Wide>(static_cast<double>(n)) != n;
  }
  double x = 0;
  if (!readDouble(literal, x)) return true;
  // %.0f writes a double's integer value exactly; JSON digits have no leading zeros to compare around.
  char exact[400];
  const int n = std::snprintf(exact, sizeof exact, "%.0f", x);
  return std::string_view(exact, static_cast<std::size_t>(n)) != literal;
}

bool isBeyondDoubleLiteral(std::string_view literal) {
  // Only an exponent or some 309 digits can leave the range.
  if (literal.size() < 300 && !hasExponent(literal)) return false;
  double x = 0;
  return !isIntegerLiteral(literal) && !readDouble(literal, x);
}

bool printsAsWritten(std::string_view literal) {
  const std::string_view digits = unsignedPart(literal);
  const std::size_t point = digits.find('.');
  if (point == std::string_view::npos) {
    if (hasExponent(digits)) return false;
    return digits.size() <= exactDigits || isInexactIntegerLiteral(literal);
  }
  if (hasExponent(digits) || digits.back() == '0') return false;
  // Significant digits run from the first one that is not zero; below 1e-6 takes an exponent.
  const std::size_t first = digits.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;
  const std::size_t significant = digits.size() - first - (first < point ? 1 : 0);
  if (first > point && first - point > 6) return false;
  // Up to 17 digits, as a shortest-form writer gives them, they may be the double's own.
  return significant <= exactDigits || (significant <= maxShortestDigits && hasShortestDigits(literal, digits, first));
}

}  // namespace tovi::json
