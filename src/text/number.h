// Shortest decimal forms of a double, as logs, tables, YAML and JSON print numbers.
#pragma once

#include <string>

namespace tovi::text {

// The shortest digits that read back as the same double, with the decimal exponent of the
// first digit (1234.5 has digits "12345" and exponent 3). Finite values only.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};
Decimal shortestDecimal(double value);

// 1234.5, 0.00012, 100000000000000000000: the digits placed without an exponent.
std::string plainForm(const Decimal& d);
// 1.2345e+03, 1.2e-04: one digit before the point, the exponent with at least two digits.
std::string exponentForm(const Decimal& d);

// The shortest text that reads back as the same double, with an exponent
// ("1.234567e+06", "2e-05") when the decimal exponent is below -4 or at
// least 6; "NaN", "+Inf", "-Inf" for the special values.
std::string shortestNumber(double value);

}  // namespace tovi::text
