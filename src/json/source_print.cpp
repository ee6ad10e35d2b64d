#include "json/source_print.h"

#include <vector>

#include "json/number_literal.h"
#include "json/source_walk.h"

namespace tovi::json {

namespace {

// Writes the generic form of what a walk visits, handing large containers on.
class GenericSourceWriter : public SourceWalk<GenericSourceWriter> {
 public:
  GenericSourceWriter(Writer& w, const Outline& outline, const LargeContainers* large = nullptr)
      : SourceWalk(outline), w_(w), large_(large) {}

  bool beginObject(const SourceValue& object, const SourceMembers& members) {
    w_.beginObject();
    if (!isLarge(object) || holdsLargeMember(members)) return false;
    std::vector<SortedMember> handedOn;
    handedOn.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) handedOn.push_back({members.name(i), members.value(i)});
    large_->printMembers(w_, handedOn);
    return true;
  }
  // Plain names are checked, decoded ones UTF-8 by making.
  void key(std::string_view name) { w_.key(name, utf8::Status::valid); }
  void endObject() { w_.endObject(); }

  bool beginArray(const SourceValue& array) {
    w_.beginArray();
    if (!isLarge(array)) return false;
    large_->printItems(w_, array);
    return true;
  }
  void endArray() { w_.endArray(); }

  void string(std::string_view token) { w_.stringToken(token, outline().stringBytes()); }
  void null() { w_.null(); }
  void boolean(bool value) { w_.boolean(value); }
  void number(std::string_view literal) {
    if (printsAsWritten(literal)) return w_.numberLiteral(literal);
    double x = 0;
    readDouble(literal, x);
    w_.number(x);
  }

 private:
  bool isLarge(const SourceValue& v) const { return large_ != nullptr && v.text().size() >= large_->minBytes; }

  // Whether one of the members is large itself: such an object stays in this walk, which hands
  // that member on (a large list under a few small members, as a task's result holds it),
  // instead of leaving it to one worker's chunk.
  bool holdsLargeMember(const SourceMembers& members) const {
    for (std::size_t i = 0; i < members.size(); ++i)
      if (isLarge(members.value(i))) return true;
    return false;
  }

  Writer& w_;
  const LargeContainers* large_;
};

}  // namespace

void writeGenericSource(Writer& w, const Outline& outline, const SourceValue& v, const LargeContainers* large) {
  GenericSourceWriter(w, outline, large).run(v);
}

void writeGenericItems(Writer& w, const Outline& outline, Outline::Cursor& items, std::size_t count) {
  GenericSourceWriter(w, outline).runItems(items, count);
}

void writeGenericMembers(Writer& w, const Outline& outline, std::span<const SortedMember> members) {
  GenericSourceWriter writer(w, outline);
  for (const SortedMember& m : members) {
    writer.key(m.name);
    writer.run(m.value);
  }
}

}  // namespace tovi::json
