/*
 * Implements the checked accessors and the traversal of the parsed tree's nodes. A subtree's nodes
 * lie next to each other, so a container's first child is the node right after it, and a step of
 * span() skips a whole child with everything inside it. A kind mismatch is reported through
 * detail::throwKind, and the number tests work on the literal's raw text.
 */
#include "json/value.h"

#include <string>

#include "json/kind_check.h"
#include "json/number_literal.h"
#include "text/ascii_case.h"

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
  // Reached only when kind holds a value outside the six enumerators.
  return "value";
}

std::string_view Value::asString() const {
  if (kind() != Kind::String) detail::throwKind(*this, "string");
  return str();
}

bool Value::asBool() const {
  if (kind() != Kind::Bool) detail::throwKind(*this, "bool");
  // A Bool node's raw text is its literal, so its first character tells true from false.
  return raw_[0] == 't';
}

double Value::asDouble() const {
  if (kind() != Kind::Number) detail::throwKind(*this, "float64");
  double x = 0;
  // When readDouble rejects the literal, the failure is reported as out of the float64 range.
  if (!readDouble(raw(), x)) detail::throwNumberRange(*this, "float64");
  return x;
}

bool Value::isIntegerLiteral() const { return kind() == Kind::Number && json::isIntegerLiteral(raw()); }

bool Value::isInexactInteger() const { return kind() == Kind::Number && isInexactIntegerLiteral(raw()); }

const Value* Value::numberBeyondDouble() const {
  // The subtree's nodes lie side by side: one pass, no recursion.
  for (const Value* v = this; v != this + span(); ++v) {
    if (v->isNumber() && isBeyondDoubleLiteral(v->raw())) return v;
  }
  return nullptr;
}

Value::Range<Value::ItemIterator> Value::items() const {
  if (kind() != Kind::Array) return {};
  // For [1,[2,3]] the nodes are array, 1, array, 2, 3 and extent_ is 5: the iterator starts at +1
  // and steps by 1 to +2, then by the inner span 3 to +5, which is the end.
  return {ItemIterator(this + 1), ItemIterator(this + extent_)};
}

Value::Range<Value::MemberIterator> Value::members() const {
  if (kind() != Kind::Object) return {};
  return {MemberIterator(this + 1), MemberIterator(this + extent_)};
}

const Value* Value::member(std::string_view key) const {
  const Value* hit = nullptr;
  // The scan never stops early, so among duplicate keys the last one wins.
  for (const Member m : members())
    if (m.key == key) hit = &m.value;
  return hit;
}

const Value* Value::memberFold(std::string_view key) const {
  const Value* hit = nullptr;
  for (const Member m : members())
    if (text::equalFoldASCII(m.key, key)) hit = &m.value;
  return hit;
}

}  // namespace tovi::json
