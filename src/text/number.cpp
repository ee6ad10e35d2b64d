/*
 * Turns a double into its shortest round-trip text. std::to_chars in scientific form supplies the
 * digits and exponent, which are unpacked into a Decimal and laid out plainly or with an exponent.
 * shortestNumber chooses the layout from the exponent and answers NaN and the infinities itself,
 * since shortestDecimal parses only finite output.
 */
#include "text/number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tovi::text {

Decimal shortestDecimal(double value) {
  // Scientific form gives the shortest round-trip digits and the exponent.
  char buf[64];
  // Without a precision, to_chars writes the shortest digits that read back as the same value.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  Decimal d;
  // Example: 1234.5 prints as "1.2345e+03", and the part before 'e' yields the digits "12345".
  for (const char c : sci.substr(0, e)) {
    if (c == '-') {
      d.negative = true;
    } else if (c != '.') {
      d.digits += c;
    }
  }
  const char* expText = sci.data() + e + 1;
  // from_chars takes a leading '-' but not '+', so a '+' is skipped.
  std::from_chars(expText + (*expText == '+' ? 1 : 0), sci.data() + sci.size(), d.exponent);
  return d;
}

std::string plainForm(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  if (d.exponent < 0) {
    out += "0.";
    // Example: digits "12" with exponent -4 give "0." then three zeros then "12", that is 0.00012.
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
    return out;
  }
  const auto intDigits = static_cast<std::size_t>(d.exponent) + 1;
  // Example: digits "1" with exponent 20 are padded with 20 zeros, and "12345" with exponent 3
  // splits into 1234.5.
  if (d.digits.size() <= intDigits) {
    out += d.digits;
    out.append(intDigits - d.digits.size(), '0');
  } else {
    out.append(d.digits, 0, intDigits);
    out += '.';
    out.append(d.digits, intDigits);
  }
  return out;
}

std::string exponentForm(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += d.exponent < 0 ? "e-" : "e+";
  const int mag = std::abs(d.exponent);
  // The exponent gets at least two digits: 2e-5 is written 2e-05.
  if (mag < 10) out += '0';
  out += std::to_string(mag);
  return out;
}

std::string shortestNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  const Decimal d = shortestDecimal(value);
  // Example: 1234567 has exponent 6 and prints 1.234567e+06, while 0.0001 has exponent -4 and
  // stays plain; zero reads as "0e+00" and prints "0".
  return d.exponent < -4 || d.exponent >= 6 ? exponentForm(d) : plainForm(d);
}

}  // namespace tovi::text
