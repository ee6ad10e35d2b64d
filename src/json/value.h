// The parsed JSON tree: every value keeps its kind, its exact source text and its members in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tovi::json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

// "null", "bool", "number", "string", "array", "object".
std::string_view kindName(Kind kind);

class Value;

// One member of an object: its decoded key and its value.
struct Member {
  std::string_view key;
  const Value& value;
};

// A value lives only inside its Document (its neighbours are found by position),
// so it is handed out by reference and cannot be copied.
class Value {
 public:
  class ItemIterator;
  class MemberIterator;
  template <class It>
  struct Range {
    It first, last;
    It begin() const { return first; }
    It end() const { return last; }
  };

  Value(Value&&) noexcept = default;
  Value& operator=(Value&&) noexcept = default;
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

  Kind kind() const { return static_cast<Kind>(kind_); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  // The value's text exactly as it stands in the source (a number's literal, a string with its quotes).
  std::string_view raw() const { return {raw_, rawLen_}; }

  // Scalars, checked: a value of another kind throws TypeError.
  std::string_view asString() const;  // the decoded text
  bool asBool() const;
  double asDouble() const;  // throws TypeError beyond the range; too small a number reads as 0
  // A number literal without fraction or exponent.
  bool isIntegerLiteral() const;
  // An integer literal whose digits a double would change (76561198012345679, or one beyond
  // the range of double): printed, it must be written as it stands.
  bool isInexactInteger() const;
  // Whether this value or one inside it is a number beyond the range of double other than
  // an integer literal (1e400): such a value has no generic form.
  bool holdsNumberBeyondDouble() const { return numberBeyondDouble() != nullptr; }
  // The first such number in document order; nullptr when there is none.
  const Value* numberBeyondDouble() const;

  // Items of an array or members of an object; 0 for scalars.
  std::size_t size() const { return isContainer() ? count_ : 0; }
  // Empty ranges for values of other kinds.
  Range<ItemIterator> items() const;
  Range<MemberIterator> members() const;

  // The last member whose key equals key exactly; nullptr when none (or not an object).
  const Value* member(std::string_view key) const;
  // The last member whose key equals key exactly or without regard to ASCII letter case.
  const Value* memberFold(std::string_view key) const;

  class ItemIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = const Value*;
    using reference = const Value&;
    ItemIterator() = default;
    explicit ItemIterator(const Value* at) : at_(at) {}
    const Value& operator*() const { return *at_; }
    const Value* operator->() const { return at_; }
    ItemIterator& operator++() {
      at_ += at_->span();
      return *this;
    }
    ItemIterator operator++(int) {
      auto old = *this;
      ++*this;
      return old;
    }
    bool operator==(const ItemIterator& o) const { return at_ == o.at_; }

   private:
    const Value* at_ = nullptr;
  };

  class MemberIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Member;
    using difference_type = std::ptrdiff_t;
    MemberIterator() = default;
    explicit MemberIterator(const Value* key) : key_(key) {}
    Member operator*() const { return {key_->str(), key_[1]}; }
    MemberIterator& operator++() {
      key_ += 1 + key_[1].span();
      return *this;
    }
    MemberIterator operator++(int) {
      auto old = *this;
      ++*this;
      return old;
    }
    bool operator==(const MemberIterator& o) const { return key_ == o.key_; }

   private:
    const Value* key_ = nullptr;  // each member is its key (a string value) followed by its value
  };

 private:
  friend class TreeBuilder;
  Value(Kind kind, const char* raw) : raw_(raw), rawLen_(0), kind_(static_cast<std::uint32_t>(kind)) {
    if (isContainer())
      count_ = 0;
    else
      str_ = nullptr;
  }

  bool isContainer() const { return kind() == Kind::Array || kind() == Kind::Object; }
  std::string_view str() const { return {str_, extent_}; }
  // Nodes in this value's subtree, itself included.
  std::uint32_t span() const { return isContainer() ? extent_ : 1; }

  // 24 bytes a node: a large answer has millions of them.
  const char* raw_;
  union {
    const char* str_;      // strings: decoded text (in the source when it needed no decoding)
    std::uint32_t count_;  // containers: items or members
  };
  std::uint32_t rawLen_ : 29;
  std::uint32_t kind_ : 3;
  std::uint32_t extent_ = 0;  // strings: decoded length; containers: span()
};

}  // namespace tovi::json
