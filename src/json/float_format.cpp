#include "json/float_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "json/error.h"
#include "text/number.h"

namespace tovi::json {

std::string formatFloatJSON(double x) {
  if (std::isnan(x)) throw EncodeError("unsupported value: NaN");
  if (std::isinf(x)) throw EncodeError(x > 0 ? "unsupported value: +Inf" : "unsupported value: -Inf");
  double a = std::fabs(x);
  if (x == std::trunc(x) && a < 1e15 && !(x == 0 && std::signbit(x))) {
    // Integral and exact: its digits are its shortest form.
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(x)).ptr);
  }
  const text::Decimal d = text::shortestDecimal(x);
  if (a == 0 || (a >= 1e-6 && a < 1e21)) return text::plainForm(d);
  std::string s = text::exponentForm(d);
  // A negative exponent keeps a single digit where it has one: 1e-7, not 1e-07.
  std::size_t n = s.size();
  if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') s.erase(n - 2, 1);
  return s;
}

}  // namespace tovi::json
