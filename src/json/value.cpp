#include "json/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "json/bind.h"

namespace tovi::json {

std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "bool";
    case Kind::Number: return "number";
    case Kind::String: return "string";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
  }
  return "value";
}

std::string_view Value::asString() const {
  if (kind() != Kind::String) detail::throwKind(*this, "string");
  return str();
}

bool Value::asBool() const {
  if (kind() != Kind::Bool) detail::throwKind(*this, "bool");
  return raw_[0] == 't';
}

namespace {

// A literal's value as a double; false when it is beyond the range of double. A literal too
// small for one reads as zero of its sign, as the usual JSON decoding has it.
bool readDouble(std::string_view literal, double& x) {
  auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), x);
  if (ec == std::errc() && end == literal.data() + literal.size()) return true;
  if (ec != std::errc::result_out_of_range) return false;
  // strtod tells the two ends apart: an overflow gives infinity, an underflow zero or a subnormal.
  const std::string copy(literal);
  x = std::strtod(copy.c_str(), nullptr);
  return std::fabs(x) < 1;
}

}  // namespace

double Value::asDouble() const {
  if (kind() != Kind::Number) detail::throwKind(*this, "float64");
  double x = 0;
  if (!readDouble(raw(), x)) detail::throwNumberRange(*this, "float64");
  return x;
}

std::int64_t Value::asInt64() const { return detail::integerFrom<std::int64_t>(*this); }

bool Value::isIntegerLiteral() const {
  return kind() == Kind::Number && raw().find_first_of(".eE") == std::string_view::npos;
}

bool Value::isInexactInteger() const {
  if (!isIntegerLiteral()) return false;
  const std::string_view digits = raw().substr(raw_[0] == '-' ? 1 : 0);
  if (digits.size() <= 15) return false;  // a double holds every integer of 15 digits
  double x = 0;
  if (!readDouble(raw(), x)) return true;
  // %.0f writes a double's integer value exactly; JSON digits have no leading zeros to compare around.
  char exact[400];
  const int n = std::snprintf(exact, sizeof exact, "%.0f", x);
  return std::string_view(exact, static_cast<std::size_t>(n)) != raw();
}

const Value* Value::numberBeyondDouble() const {
  // The subtree's nodes lie side by side: one pass, no recursion.
  for (const Value* v = this; v != this + span(); ++v) {
    // Only an exponent or some 309 digits can leave the range.
    if (!v->isNumber() || (v->rawLen_ < 300 && v->raw().find_first_of("eE") == std::string_view::npos)) continue;
    double x = 0;
    if (!v->isIntegerLiteral() && !readDouble(v->raw(), x)) return v;
  }
  return nullptr;
}

Value::Range<Value::ItemIterator> Value::items() const {
  if (kind() != Kind::Array) return {};
  return {ItemIterator(this + 1), ItemIterator(this + extent_)};
}

Value::Range<Value::MemberIterator> Value::members() const {
  if (kind() != Kind::Object) return {};
  return {MemberIterator(this + 1), MemberIterator(this + extent_)};
}

const Value* Value::member(std::string_view key) const {
  const Value* hit = nullptr;
  for (const Member m : members())
    if (m.key == key) hit = &m.value;
  return hit;
}

const Value* Value::memberFold(std::string_view key) const {
  const Value* hit = nullptr;
  for (const Member m : members())
    if (detail::equalFoldASCII(m.key, key)) hit = &m.value;
  return hit;
}

}  // namespace tovi::json
