#include "json/source_print.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "json/number_literal.h"
#include "json/sorted_members.h"

namespace tovi::json {

namespace {

// A member of an open object; its name is in the text, or decoded in the walk's scratch.
struct MemberRef {
  const char* name;  // nullptr: at nameOffset in the scratch
  std::uint32_t nameOffset;
  std::uint32_t nameSize;
  SourceValue value;
};

// One open container: arrays step through the text, objects through their sorted members.
struct Frame {
  bool object;
  Outline::Cursor items;
  std::size_t firstMember, nextMember, endMember;
  std::size_t scratchMark;
};

class SourceWalk {
 public:
  SourceWalk(Writer& w, const Outline& outline, const LargeContainers* large = nullptr)
      : w_(w), outline_(outline), large_(large) {}

  void run(const SourceValue& root) {
    enter(root);
    std::string_view unusedKey;
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      SourceValue item;
      if (f.object && f.nextMember < f.endMember) {
        const MemberRef m = members_[f.nextMember++];
        w_.key(name(m), utf8::Status::valid);  // plain names are checked, decoded ones UTF-8 by making
        enter(m.value);
      } else if (!f.object && f.items.next(unusedKey, item)) {
        enter(item);
      } else {
        const bool object = f.object;
        if (object) {
          members_.resize(f.firstMember);
          scratch_.resize(f.scratchMark);
        }
        stack_.pop_back();
        object ? w_.endObject() : w_.endArray();
      }
    }
  }

 private:
  std::string_view name(const MemberRef& m) const {
    return {m.name != nullptr ? m.name : scratch_.data() + m.nameOffset, m.nameSize};
  }

  void enter(const SourceValue& v) {
    switch (v.kind()) {
      case Kind::Object: {
        const std::size_t mark = scratch_.size();
        const std::size_t first = members_.size();
        collectMembers(v);
        w_.beginObject();
        if (isLarge(v) && !holdsLargeMember(first)) return printLargeObject(first, mark);
        stack_.push_back({true, {}, first, first, members_.size(), mark});
        return;
      }
      case Kind::Array:
        w_.beginArray();
        if (isLarge(v)) {
          large_->printItems(w_, v);
          return w_.endArray();
        }
        stack_.push_back({false, outline_.children(v), 0, 0, 0, 0});
        return;
      case Kind::String: return w_.stringToken(v.text(), outline_.stringBytes());
      case Kind::Null: return w_.null();
      case Kind::Bool: return w_.boolean(*v.at == 't');
      case Kind::Number: {
        const std::string_view literal = v.text();
        if (printsAsWritten(literal)) return w_.numberLiteral(literal);
        double x = 0;
        readDouble(literal, x);
        return w_.number(x);
      }
    }
  }

  bool isLarge(const SourceValue& v) const { return large_ != nullptr && v.text().size() >= large_->minBytes; }

  // Whether a member collected from `first` on is large itself: such an object stays in this
  // walk, which hands that member on (a large list under a few small members, as a task's
  // result holds it), instead of leaving it to one worker's chunk.
  bool holdsLargeMember(std::size_t first) const {
    return std::any_of(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end(),
                       [this](const MemberRef& m) { return isLarge(m.value); });
  }

  // The members collected from `first` on, their names from `scratchMark` on, handed on whole.
  void printLargeObject(std::size_t first, std::size_t scratchMark) {
    std::vector<SortedMember> members;
    members.reserve(members_.size() - first);
    for (std::size_t i = first; i < members_.size(); ++i) members.push_back({name(members_[i]), members_[i].value});
    members_.resize(first);
    large_->printMembers(w_, members);
    scratch_.resize(scratchMark);
    w_.endObject();
  }

  // Appends v's members sorted by name, the last of equal names counting.
  void collectMembers(const SourceValue& v) {
    const auto first = static_cast<std::ptrdiff_t>(members_.size());
    Outline::Cursor c = outline_.children(v);
    std::string_view key;
    SourceValue value;
    while (c.next(key, value)) members_.push_back(memberOf(key, value));
    members_.erase(
        sortByNameLastWins(members_.begin() + first, members_.end(), [this](const MemberRef& m) { return name(m); }),
        members_.end());
  }

  MemberRef memberOf(std::string_view keyToken, const SourceValue& value) {
    const std::string_view body = keyToken.substr(1, keyToken.size() - 2);
    if (Outline::isPlainString(body, outline_.stringBytes()))
      return {body.data(), 0, static_cast<std::uint32_t>(body.size()), value};
    const std::size_t at = scratch_.size();
    appendDecoded(scratch_, keyToken);
    const std::size_t size = scratch_.size() - at;
    return {nullptr, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size), value};
  }

  Writer& w_;
  const Outline& outline_;
  const LargeContainers* large_;
  std::vector<Frame> stack_;
  std::vector<MemberRef> members_;  // the sorted members of every open object, innermost last
  std::string scratch_;             // decoded names of open objects that have escapes
};

}  // namespace

void writeGenericSource(Writer& w, const Outline& outline, const SourceValue& v, const LargeContainers* large) {
  SourceWalk(w, outline, large).run(v);
}

void writeGenericItems(Writer& w, const Outline& outline, Outline::Cursor& items, std::size_t count) {
  SourceWalk walk(w, outline);
  std::string_view unusedKey;
  SourceValue item;
  for (; count > 0 && items.next(unusedKey, item); --count) walk.run(item);
}

void writeGenericMembers(Writer& w, const Outline& outline, std::span<const SortedMember> members) {
  SourceWalk walk(w, outline);
  for (const SortedMember& m : members) {
    w.key(m.name, utf8::Status::valid);  // plain names are checked, decoded ones UTF-8 by making
    walk.run(m.value);
  }
}

}  // namespace tovi::json
