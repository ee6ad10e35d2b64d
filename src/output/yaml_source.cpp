#include "output/yaml_source.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "json/sorted_members.h"
#include "text/natural_order.h"

namespace tovi::output {

namespace {

// A member of an open object; its name is in the text, or decoded in the walk's scratch.
struct MemberRef {
  const char* name;  // nullptr: at nameOffset in the scratch
  std::uint32_t nameOffset;
  std::uint32_t nameSize;
  json::SourceValue value;
};

// One open container: arrays step through the text, objects through their sorted members.
struct Frame {
  bool object;
  json::Outline::Cursor items;
  std::size_t firstMember, nextMember, endMember;
  std::size_t scratchMark;
};

// Whether an array's text holds no item.
bool emptyArray(const json::SourceValue& v) {
  const char* p = v.at + 1;
  while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') ++p;
  return *p == ']';
}

class YamlSourceWalk {
 public:
  // Arrays of at least parallel->minArrayBytes go to its workers; none with nullptr.
  YamlSourceWalk(YamlWriter& w, const json::Outline& outline, const json::ParallelPrint* parallel)
      : w_(w), outline_(outline), parallel_(parallel) {}

  void run(const json::SourceValue& root) {
    enter(root);
    std::string_view unusedKey;
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      json::SourceValue item;
      if (f.object && f.nextMember < f.endMember) {
        const MemberRef m = members_[f.nextMember++];
        w_.key(name(m));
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
        object ? w_.endMap() : w_.endSeq();
      }
    }
  }

 private:
  std::string_view name(const MemberRef& m) const {
    return {m.name != nullptr ? m.name : scratch_.data() + m.nameOffset, m.nameSize};
  }

  void enter(const json::SourceValue& v) {
    switch (v.kind()) {
      case json::Kind::Object: {
        const std::size_t mark = scratch_.size();
        const std::size_t first = members_.size();
        collectMembers(v);
        w_.beginMap(members_.size() == first);
        stack_.push_back({true, {}, first, first, members_.size(), mark});
        return;
      }
      case json::Kind::Array: {
        const bool empty = emptyArray(v);
        w_.beginSeq(empty);
        if (!empty && parallel_ != nullptr && v.text().size() >= parallel_->minArrayBytes) {
          writeItemsInParallel(v);
          return w_.endSeq();
        }
        stack_.push_back({false, outline_.children(v), 0, 0, 0, 0});
        return;
      }
      case json::Kind::String: return w_.text(decoded(v.text()));
      case json::Kind::Null: return w_.plain("null");
      case json::Kind::Bool: return w_.plain(*v.at == 't' ? "true" : "false");
      case json::Kind::Number: return w_.number(v.text());
    }
  }

  // The items of an array that w_ has just opened, each chunk of them walked by a worker into
  // blocks of its own, which take up the array where w_ has it.
  void writeItemsInParallel(const json::SourceValue& array) {
    const YamlWriter::SeqPlace place = w_.seqPlace();
    const std::size_t blockBytes = parallel_->blockBytes;
    const json::ChunkWalk walk = [&](std::size_t index, json::Outline::Cursor items, std::size_t count,
                                     std::string& block, const json::Writer::Drain& handOver) {
      YamlWriter chunk(block, handOver, blockBytes);
      chunk.continueSeq(place, index > 0);
      YamlSourceWalk itemsWalk(chunk, outline_, nullptr);
      std::string_view unusedKey;
      json::SourceValue item;
      for (; count > 0 && items.next(unusedKey, item); --count) itemsWalk.run(item);
    };
    json::walkItemsInParallel(outline_, array, *parallel_, walk, [this](std::string& block) { w_.splice(block); });
  }

  // A string token's text: its body where that is the text, else decoded into a scratch.
  std::string_view decoded(std::string_view token) {
    const std::string_view body = token.substr(1, token.size() - 2);
    if (json::Outline::isPlainString(body, outline_.stringBytes())) return body;
    text_.clear();
    json::appendDecoded(text_, token);
    return text_;
  }

  // Appends v's members sorted by name, the last of equal names counting, then in the
  // natural order.
  void collectMembers(const json::SourceValue& v) {
    const auto first = static_cast<std::ptrdiff_t>(members_.size());
    json::Outline::Cursor c = outline_.children(v);
    std::string_view key;
    json::SourceValue value;
    while (c.next(key, value)) members_.push_back(memberOf(key, value));
    const auto nameOf = [this](const MemberRef& m) { return name(m); };
    members_.erase(json::sortByNameLastWins(members_.begin() + first, members_.end(), nameOf), members_.end());
    const auto natural = [this](const MemberRef& a, const MemberRef& b) { return text::naturalLess(name(a), name(b)); };
    if (!std::is_sorted(members_.begin() + first, members_.end(), natural))
      std::stable_sort(members_.begin() + first, members_.end(), natural);
  }

  MemberRef memberOf(std::string_view keyToken, const json::SourceValue& value) {
    const std::string_view body = keyToken.substr(1, keyToken.size() - 2);
    if (json::Outline::isPlainString(body, outline_.stringBytes()))
      return {body.data(), 0, static_cast<std::uint32_t>(body.size()), value};
    const std::size_t at = scratch_.size();
    json::appendDecoded(scratch_, keyToken);
    const std::size_t size = scratch_.size() - at;
    return {nullptr, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size), value};
  }

  YamlWriter& w_;
  const json::Outline& outline_;
  const json::ParallelPrint* parallel_;
  std::vector<Frame> stack_;
  std::vector<MemberRef> members_;  // the sorted members of every open object, innermost last
  std::string scratch_;             // decoded names of open objects that have escapes
  std::string text_;                // the decoded text of the string being written
};

}  // namespace

void writeYamlSource(YamlWriter& w, const json::Outline& outline, const json::SourceValue& v,
                     const json::ParallelPrint& settings) {
  YamlSourceWalk(w, outline, settings.workers > 0 ? &settings : nullptr).run(v);
}

void writeYamlSource(YamlWriter& w, const json::Outline& outline, const json::SourceValue& v) {
  writeYamlSource(w, outline, v, json::parallelPrintFor(v.text().size()));
}

}  // namespace tovi::output
