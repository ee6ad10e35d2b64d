// Schema-less JSON values: objects as maps with sorted keys, every number a double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tovi::json {

class Value;
class Writer;

class Generic {
 public:
  using Array = std::vector<Generic>;
  // Unique keys in ascending byte order.
  using Object = std::vector<std::pair<std::string, Generic>>;

  Generic() = default;  // null
  Generic(std::nullptr_t) {}
  Generic(bool b) : v_(b) {}
  Generic(double x) : v_(x) {}
  Generic(int n) : v_(static_cast<double>(n)) {}
  Generic(std::int64_t n) : v_(static_cast<double>(n)) {}
  Generic(std::string s) : v_(std::move(s)) {}
  Generic(std::string_view s) : v_(std::string(s)) {}
  Generic(const char* s) : v_(std::string(s)) {}
  Generic(Array a) : v_(std::move(a)) {}
  // Sorts the members and keeps the last of equal keys.
  static Generic object(Object members);

  // Objects become maps (the last of duplicate keys counting), numbers doubles.
  // Throws TypeError for a number beyond the range of double.
  static Generic from(const Value& v);

  bool isNull() const { return v_.index() == 0; }
  bool isBool() const { return v_.index() == 1; }
  bool isNumber() const { return v_.index() == 2; }
  bool isString() const { return v_.index() == 3; }
  bool isArray() const { return v_.index() == 4; }
  bool isObject() const { return v_.index() == 5; }

  // Unchecked: call only after the matching is...().
  bool asBool() const { return std::get<bool>(v_); }
  double asNumber() const { return std::get<double>(v_); }
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& asArray() const { return std::get<Array>(v_); }
  const Object& asObject() const { return std::get<Object>(v_); }

  // The member with this key; nullptr when none or not an object.
  const Generic* find(std::string_view key) const;

  // Objects with sorted keys, numbers via formatFloatJSON.
  void write(Writer& w) const;

  bool operator==(const Generic&) const = default;

 private:
  struct ObjectTag {};
  Generic(ObjectTag, Object o) : v_(std::move(o)) {}
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v_;
};

// What walkSorted reports, in document order.
class SortedVisitor {
 public:
  virtual ~SortedVisitor() = default;
  virtual void scalar(const Value& v) = 0;
  // `size` counts the members that will follow (after duplicates are dropped) or the items.
  virtual void beginArray(std::size_t size) = 0;
  virtual void endArray() = 0;
  virtual void beginObject(std::size_t size) = 0;
  virtual void key(std::string_view name) = 0;
  virtual void endObject() = 0;
};

// A stable order of member names applied after the byte order.
using NameOrder = bool (*)(std::string_view, std::string_view);

// Visits v as its generic form: each object's members sorted by name with the last of equal
// names counting, then stably reordered by `order` when one is given. Without recursion, so
// any depth the reader accepts fits a small stack.
void walkSorted(const Value& v, SortedVisitor& visitor, NameOrder order = nullptr);

// Writes v as Generic::from(v).write(w) would, without building the Generic value:
// members sorted by name with the last of equal names counting, numbers through double
// except integer literals that a double would change, which are written as they stand.
// Throws TypeError for a non-integer number beyond the range of double.
void writeGeneric(Writer& w, const Value& v);

}  // namespace tovi::json
