/*
 * Parses signed durations made of one or more number-and-unit pieces into nanoseconds. The pieces
 * are summed in an unsigned 64-bit total checked against 2^63, so the most negative int64 value
 * stays reachable. Each piece is whole digits, an optional fraction and a unit looked up in a
 * fixed table; a bad character, missing or unknown unit, or overflow throws errors::Error.
 */
#include "cli/duration.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "errors/errors.h"
#include "text/quote.h"

namespace tovi::cli {
namespace {

constexpr uint64_t kSecond = 1'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns nanoseconds per unit, or 0 for a name not in the table, which the caller reports as an
// unknown unit.
uint64_t unitScale(std::string_view unit) {
  static constexpr std::array<std::pair<std::string_view, uint64_t>, 8> units{{
      {"ns", 1},
      {"us", 1'000},
      {"\xC2\xB5s", 1'000},  // micro sign
      {"\xCE\xBCs", 1'000},  // Greek mu
      {"ms", 1'000'000},
      {"s", kSecond},
      {"m", 60 * kSecond},
      {"h", 3600 * kSecond},
  }};
  for (const auto& [name, scale] : units) {
    if (name == unit) return scale;
  }
  return 0;
}

}  // namespace

std::chrono::nanoseconds parseDuration(std::string_view text) {
  const auto invalid = [&] { return errors::Error("invalid duration " + text::quote(text)); };
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A lone 0, with or without a sign, is the only value accepted without a unit.
  if (s == "0") return std::chrono::nanoseconds(0);
  if (s.empty()) throw invalid();

  constexpr uint64_t limit = uint64_t{1} << 63;  // magnitude of the most negative value
  uint64_t total = 0;
  while (!s.empty()) {
    if (s[0] != '.' && !isDigit(s[0])) throw invalid();
    uint64_t whole = 0;
    bool haveWhole = false;
    for (; !s.empty() && isDigit(s[0]); s.remove_prefix(1)) {
      const uint64_t digit = static_cast<uint64_t>(s[0] - '0');
      // Checks before multiplying that whole * 10 + digit stays at or below 2^63, so the product
      // cannot wrap.
      if (whole > (limit - digit) / 10) throw invalid();
      whole = whole * 10 + digit;
      haveWhole = true;
    }
    uint64_t frac = 0;
    double fracScale = 1;
    bool haveFrac = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      for (; !s.empty() && isDigit(s[0]); s.remove_prefix(1)) {
        haveFrac = true;
        // Once frac nears the top of uint64, later digits are read but dropped, and fracScale
        // stops growing with them, so frac / fracScale keeps its value.
        if (frac > std::numeric_limits<uint64_t>::max() / 100) continue;  // beyond nanosecond precision
        frac = frac * 10 + static_cast<uint64_t>(s[0] - '0');
        fracScale *= 10;
      }
    }
    if (!haveWhole && !haveFrac) throw invalid();

    size_t unitLength = 0;
    while (unitLength < s.size() && s[unitLength] != '.' && !isDigit(s[unitLength])) ++unitLength;
    if (unitLength == 0) throw errors::Error("missing unit in duration " + text::quote(text));
    const std::string_view unit = s.substr(0, unitLength);
    s.remove_prefix(unitLength);
    const uint64_t scale = unitScale(unit);
    if (scale == 0) {
      throw errors::Error("unknown unit " + text::quote(unit) + " in duration " + text::quote(text));
    }

    if (whole > limit / scale) throw invalid();
    uint64_t part = whole * scale;
    if (frac > 0) {
      // The fraction adds frac * scale / fracScale, truncated: 1.5h has frac 5 and fracScale 10,
      // giving 5 * 3600e9 / 10 = 1800e9 ns on top of the whole 3600e9.
      part += static_cast<uint64_t>(static_cast<double>(frac) * (static_cast<double>(scale) / fracScale));
    }
    if (part > limit - total) throw invalid();
    total += part;
  }
  if (negative) return std::chrono::nanoseconds(static_cast<int64_t>(-total));  // two's complement wrap is exact
  // A negative total may reach 2^63, but a positive one only 2^63 - 1, the int64 maximum.
  if (total > limit - 1) throw invalid();
  return std::chrono::nanoseconds(static_cast<int64_t>(total));
}

}  // namespace tovi::cli
