/*
 * Keeps schema-less values as a parsed copy of their text that copies share, and walks values in
 * generic form. from reparses a value's raw text into a Document that copies share through doc_,
 * with value_ pointing into it. walkSorted runs a SortedWalk, which keeps a stack of Frames and
 * one vector of sorted member references in which each open object owns a slice; GenericWriter
 * turns the visits into Writer calls.
 */
#include "json/generic.h"

#include <algorithm>
#include <string>

#include "json/reader.h"
#include "json/sorted_members.h"
#include "json/value.h"
#include "json/writer.h"

namespace tovi::json {

namespace {

// The text of a default Generic.
const Document& nullDocument() {
  static const Document doc = parse("null");
  return doc;
}

}  // namespace

Generic Generic::from(const Value& v) {
  // Read as a double, such a number fails the decoding with its own text.
  if (const Value* beyond = v.numberBeyondDouble()) beyond->asDouble();
  auto doc = std::make_shared<const Document>(parse(std::string(v.raw())));
  // Read before doc is moved into the Generic, since the moved-from pointer is then empty.
  const Value* root = &doc->root();
  return Generic(std::move(doc), root);
}

// A default Generic has no value_; it reads as the root of one shared document parsed from null.
const Value& Generic::value() const { return value_ != nullptr ? *value_ : nullDocument().root(); }

std::map<std::string, Generic> Generic::members() const {
  std::map<std::string, Generic> out;
  // insert_or_assign makes a later equal key replace an earlier one, so the last wins; each
  // Generic shares doc_.
  for (const Member m : value().members()) out.insert_or_assign(std::string(m.key), Generic(doc_, &m.value));
  return out;
}

void Generic::write(Writer& w) const { writeGeneric(w, value()); }

namespace {

using MemberRef = std::pair<std::string_view, const Value*>;

// One open container of the walk: arrays step through their items, objects through their
// share of the walk's member list.
struct Frame {
  bool object;
  Value::ItemIterator item, lastItem;
  std::size_t firstMember, nextMember, endMember;
};

class SortedWalk {
 public:
  SortedWalk(SortedVisitor& visitor, NameOrder order) : visitor_(visitor), order_(order) {}

  void run(const Value& root) {
    enter(root);
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.object && f.nextMember < f.endMember) {
        // Copied, and f not used after enter, because enter may push to stack_ and members_ and
        // move their storage.
        const MemberRef m = members_[f.nextMember++];
        visitor_.key(m.first);
        enter(*m.second);
      } else if (!f.object && f.item != f.lastItem) {
        const Value& item = *f.item++;
        enter(item);
      } else {
        // Read before pop_back, after which f refers to nothing.
        const bool object = f.object;
        // Objects nested in this one have already dropped their slices, so this one's is the tail
        // of members_.
        if (object) members_.resize(f.firstMember);
        stack_.pop_back();
        object ? visitor_.endObject() : visitor_.endArray();
      }
    }
  }

 private:
  void enter(const Value& v) {
    if (v.isArray()) {
      visitor_.beginArray(v.size());
      stack_.push_back({false, v.items().begin(), v.items().end(), 0, 0, 0});
    } else if (v.isObject()) {
      const std::size_t first = members_.size();
      collectMembers(v);
      // Counted after collectMembers has dropped duplicate names.
      visitor_.beginObject(members_.size() - first);
      stack_.push_back({true, {}, {}, first, first, members_.size()});
    } else {
      visitor_.scalar(v);
    }
  }

  // Appends v's members sorted by name, the last of equal names counting, then in order_.
  void collectMembers(const Value& v) {
    const auto first = static_cast<std::ptrdiff_t>(members_.size());
    for (const Member m : v.members()) members_.emplace_back(m.key, &m.value);
    const auto byName = [](const MemberRef& m) { return m.first; };
    // Equal names collapse to their last: {"b":1,"a":2,"b":3} keeps a:2 and b:3, in that order.
    members_.erase(sortByNameLastWins(members_.begin() + first, members_.end(), byName), members_.end());
    if (order_ != nullptr) {
      auto byOrder = [this](const MemberRef& a, const MemberRef& b) { return order_(a.first, b.first); };
      // Stable, so names that order_ ranks equal keep the byte order just made.
      std::stable_sort(members_.begin() + first, members_.end(), byOrder);
    }
  }

  SortedVisitor& visitor_;
  NameOrder order_;
  std::vector<Frame> stack_;
  std::vector<MemberRef> members_;  // the sorted members of every open object, innermost last
};

class GenericWriter : public SortedVisitor {
 public:
  explicit GenericWriter(Writer& w) : w_(w) {}
  void scalar(const Value& v) override {
    switch (v.kind()) {
      case Kind::Null: w_.null(); break;
      case Kind::Bool: w_.boolean(v.asBool()); break;
      case Kind::String: w_.string(v.asString()); break;
      default:
        // Such literals go out as written, so no digit that a double would round away is lost.
        if (v.isInexactInteger())
          w_.rawValue(v.raw());
        else
          w_.number(v.asDouble());
        break;
    }
  }
  void beginArray(std::size_t) override { w_.beginArray(); }
  void endArray() override { w_.endArray(); }
  void beginObject(std::size_t) override { w_.beginObject(); }
  void key(std::string_view name) override { w_.key(name); }
  void endObject() override { w_.endObject(); }

 private:
  Writer& w_;
};

}  // namespace

void walkSorted(const Value& v, SortedVisitor& visitor, NameOrder order) { SortedWalk(visitor, order).run(v); }

void writeGeneric(Writer& w, const Value& v) {
  GenericWriter writer(w);
  walkSorted(v, writer);
}

}  // namespace tovi::json
