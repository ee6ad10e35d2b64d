// The sorted walk over a checked text's outline that every writer printing from the text shares.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "json/outline.h"
#include "json/sorted_members.h"

namespace tovi::json {

template <class Visitor, class ThenOrder = void>
class SourceWalk;

// The sorted members of the object that a walk enters, for a visitor that writes them itself.
// Valid until the visitor's beginObject returns.
class SourceMembers {
 public:
  std::size_t size() const { return size_; }
  // The i-th member's decoded name (UTF-8) and its value.
  std::string_view name(std::size_t i) const { return nameIn(first_[i], scratch_); }
  const SourceValue& value(std::size_t i) const { return first_[i].value; }

 private:
  template <class Visitor, class ThenOrder>
  friend class SourceWalk;
  // A member of an open object; its name is in the text, or decoded in the walk's scratch.
  struct Member {
    const char* name;  // nullptr: at nameOffset in the scratch
    std::uint32_t nameOffset;
    std::uint32_t nameSize;
    SourceValue value;
  };
  static std::string_view nameIn(const Member& m, const char* scratch) {
    return {m.name != nullptr ? m.name : scratch + m.nameOffset, m.nameSize};
  }
  SourceMembers(const Member* first, std::size_t size, const char* scratch)
      : first_(first), size_(size), scratch_(scratch) {}
  const Member* first_;
  std::size_t size_;
  const char* scratch_;
};

// Visits values of an outlined text in their generic form: each object's members sorted by name,
// byte by byte, the last of equal names counting, then stably by ThenOrder (a comparator of
// names such as text::NaturalLess) unless that is void.
// Without recursion, so that any depth the outline holds fits a small stack. The visitor derives
// from SourceWalk<Visitor, ThenOrder> (no indirection on the way to its writer) and has, public,
//   bool beginObject(const SourceValue& object, const SourceMembers& members);
//   void key(std::string_view name);  // decoded, UTF-8
//   void endObject();
//   bool beginArray(const SourceValue& array);
//   void endArray();
//   void string(std::string_view token);  // quotes and escapes as in the text
//   void null();
//   void boolean(bool value);
//   void number(std::string_view literal);
// A begin that returns true has written the container's content itself (a large one handed to
// workers): the walk does not step into it and ends it at once.
template <class Visitor, class ThenOrder>
class SourceWalk {
 public:
  // One walk may visit several values, one after another.
  void run(const SourceValue& root) {
    enter(root);
    std::string_view unusedKey;
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      SourceValue item;
      if (f.object && f.nextMember < f.endMember) {
        const Member m = members_[f.nextMember++];
        visitor().key(name(m));
        enter(m.value);
      } else if (!f.object && f.items.next(unusedKey, item)) {
        enter(item);
      } else {
        const bool object = f.object;
        if (object) dropMembers(f.firstMember, f.scratchMark);
        stack_.pop_back();
        object ? visitor().endObject() : visitor().endArray();
      }
    }
  }

  // Visits the next count items that `items` steps through.
  void runItems(Outline::Cursor& items, std::size_t count) {
    std::string_view unusedKey;
    SourceValue item;
    for (; count > 0 && items.next(unusedKey, item); --count) run(item);
  }

 protected:
  explicit SourceWalk(const Outline& outline) : outline_(outline) {}
  const Outline& outline() const { return outline_; }

 private:
  using Member = SourceMembers::Member;

  // One open container: arrays step through the text, objects through their sorted members.
  struct Frame {
    bool object;
    Outline::Cursor items;
    std::size_t firstMember, nextMember, endMember;
    std::size_t scratchMark;
  };

  Visitor& visitor() { return static_cast<Visitor&>(*this); }

  std::string_view name(const Member& m) const { return SourceMembers::nameIn(m, scratch_.data()); }

  void enter(const SourceValue& v) {
    switch (v.kind()) {
      case Kind::Object: return enterObject(v);
      case Kind::Array:
        if (visitor().beginArray(v)) return visitor().endArray();
        stack_.push_back({false, outline_.children(v), 0, 0, 0, 0});
        return;
      case Kind::String: return visitor().string(v.text());
      case Kind::Null: return visitor().null();
      case Kind::Bool: return visitor().boolean(*v.at == 't');
      case Kind::Number: return visitor().number(v.text());
    }
  }

  void enterObject(const SourceValue& v) {
    const std::size_t mark = scratch_.size();
    const std::size_t first = members_.size();
    collectMembers(v);
    if (visitor().beginObject(v, SourceMembers(members_.data() + first, members_.size() - first, scratch_.data()))) {
      dropMembers(first, mark);
      return visitor().endObject();
    }
    stack_.push_back({true, {}, first, first, members_.size(), mark});
  }

  // Appends v's members sorted by name, the last of equal names counting, then by ThenOrder.
  void collectMembers(const SourceValue& v) {
    const auto first = static_cast<std::ptrdiff_t>(members_.size());
    Outline::Cursor c = outline_.children(v);
    std::string_view key;
    SourceValue value;
    while (c.next(key, value)) members_.push_back(memberOf(key, value));
    const auto nameOf = [this](const Member& m) { return name(m); };
    members_.erase(sortByNameLastWins(members_.begin() + first, members_.end(), nameOf), members_.end());
    if constexpr (!std::is_void_v<ThenOrder>) {
      const auto inOrder = [this](const Member& a, const Member& b) { return ThenOrder{}(name(a), name(b)); };
      if (!std::is_sorted(members_.begin() + first, members_.end(), inOrder))
        std::stable_sort(members_.begin() + first, members_.end(), inOrder);
    }
  }

  Member memberOf(std::string_view keyToken, const SourceValue& value) {
    const std::string_view body = keyToken.substr(1, keyToken.size() - 2);
    if (Outline::isPlainString(body, outline_.stringBytes()))
      return {body.data(), 0, static_cast<std::uint32_t>(body.size()), value};
    const std::size_t at = scratch_.size();
    appendDecoded(scratch_, keyToken);
    const std::size_t size = scratch_.size() - at;
    return {nullptr, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size), value};
  }

  // Forgets the members of the innermost open object, collected from `first` on, and their names.
  void dropMembers(std::size_t first, std::size_t scratchMark) {
    members_.resize(first);
    scratch_.resize(scratchMark);
  }

  const Outline& outline_;
  std::vector<Frame> stack_;
  std::vector<Member> members_;  // the sorted members of every open object, innermost last
  std::string scratch_;          // decoded names of open objects that have escapes
};

}  // namespace tovi::json
