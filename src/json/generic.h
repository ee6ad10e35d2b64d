// Schema-less JSON values and their generic form: objects with sorted keys, integer literals kept.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "json/reader.h"
#include "json/value.h"

namespace tovi::json {

class Writer;

// A JSON value of any kind, kept as the service sent it: its own copy of the value's text,
// parsed once and shared between copies, so that decoding, copying and destroying take no
// recursion and no number is rounded before it is printed. Its generic form, the one it is
// written in, has each object's members sorted by name (the last of equal names counting).
class Generic {
 public:
  Generic() = default;  // null

  // Throws TypeError for a number beyond the range of double other than an integer literal
  // (1e400): such a number has no generic form.
  static Generic from(const Value& v);

  // The value as parsed, members in the order sent; a JSON null for a default Generic.
  const Value& value() const;
  bool isNull() const { return value().isNull(); }
  bool isObject() const { return value().isObject(); }

  // The members of an object by name, the last of equal names counting; empty otherwise.
  // They share this value's text.
  std::map<std::string, Generic> members() const;

  // The generic form: members sorted, numbers as writeGeneric writes them.
  void write(Writer& w) const;

 private:
  Generic(std::shared_ptr<const Document> doc, const Value* value) : doc_(std::move(doc)), value_(value) {}
  std::shared_ptr<const Document> doc_;
  const Value* value_ = nullptr;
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

// Writes v in its generic form, as a Generic decoded from it writes itself: members sorted
// by name with the last of equal names counting, numbers through double except integer
// literals that a double would change, which are written as they stand.
// Throws TypeError for a non-integer number beyond the range of double.
void writeGeneric(Writer& w, const Value& v);

}  // namespace tovi::json
