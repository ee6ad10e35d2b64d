/*
 * Formats nanosecond durations as h/m/s text, with units that shrink below one second, and rounds
 * durations to a multiple. Magnitudes are handled as unsigned, so the most negative value is
 * negated without overflow. takeFraction splits off the fractional digits for both branches.
 */
#include <cstdint>
#include <string>

#include "text/duration.h"

namespace tovi::text {

namespace {

// ".123" for the fraction of v / 10^prec without trailing zeros, or nothing; v becomes the integer part.
std::string takeFraction(std::uint64_t& v, int prec) {
  std::string digits(static_cast<std::size_t>(prec), '0');
  // Fills the digits right to left while dividing v. Example: v 1500 with prec 3 gives "500" and v
  // 1, then ".5", so 1500 ns is written 1.5µs.
  for (auto i = digits.size(); i-- > 0; v /= 10) digits[i] = static_cast<char>('0' + v % 10);
  // When every digit is zero, npos + 1 wraps to 0 and the whole string is erased.
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits.empty() ? digits : "." + digits;
}

}  // namespace

std::string formatDuration(std::chrono::nanoseconds d) {
  const std::int64_t n = d.count();
  if (n == 0) return "0s";
  // Negating in unsigned arithmetic turns INT64_MIN into 2^63 instead of overflowing.
  std::uint64_t u = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string out = n < 0 ? "-" : "";
  if (u < 1'000'000'000) {
    // Below a second the unit shrinks so that the integer part is never zero.
    int prec;
    const char* unit;
    if (u < 1'000) {
      prec = 0, unit = "ns";
    } else if (u < 1'000'000) {
      prec = 3, unit = "\u00B5s";
    } else {
      prec = 6, unit = "ms";
    }
    const std::string frac = takeFraction(u, prec);
    return out + std::to_string(u) + frac + unit;
  }
  // Example: 90.5 s is 90,500,000,000 ns, which splits into frac ".5" and u 90, giving 1m30.5s.
  const std::string frac = takeFraction(u, 9);
  const std::uint64_t seconds = u % 60;
  const std::uint64_t minutes = u / 60 % 60;
  const std::uint64_t hours = u / 3600;
  if (hours > 0) out += std::to_string(hours) + "h";
  // Minutes are written whenever hours are, even as 0m.
  if (u >= 60) out += std::to_string(minutes) + "m";
  return out + std::to_string(seconds) + frac + "s";
}

std::chrono::nanoseconds roundDuration(std::chrono::nanoseconds d, std::chrono::nanoseconds m) {
  if (m.count() <= 0) return d;
  // % truncates toward zero, so r carries d's sign. Example: d -25 and m 10 give r -5, not below
  // half, so the result is -25 - 10 + 5 = -30.
  const auto r = std::chrono::nanoseconds(d.count() % m.count());
  const bool belowHalf = (r.count() < 0 ? -r.count() : r.count()) * 2 < m.count();
  if (d.count() < 0) return belowHalf ? d - r : d - m - r;
  return belowHalf ? d - r : d + m - r;
}

}  // namespace tovi::text
