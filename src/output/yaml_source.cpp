#include "output/yaml_source.h"

#include <string>

#include "json/source_walk.h"
#include "text/natural_order.h"

namespace tovi::output {

namespace {

// Whether an array's text holds no item.
bool emptyArray(const json::SourceValue& v) {
  const char* p = v.at + 1;
  while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') ++p;
  return *p == ']';
}

// Writes the YAML of what a walk visits, handing the items of large arrays to workers.
class YamlSourceWriter : public json::SourceWalk<YamlSourceWriter, text::NaturalLess> {
 public:
  // Members in the natural order after the generic form's. Arrays of at least
  // parallel->minArrayBytes go to its workers; none with nullptr.
  YamlSourceWriter(YamlWriter& w, const json::Outline& outline, const json::ParallelPrint* parallel)
      : SourceWalk(outline), w_(w), parallel_(parallel) {}

  bool beginObject(const json::SourceValue&, const json::SourceMembers& members) {
    w_.beginMap(members.size() == 0);
    return false;
  }
  void key(std::string_view name) { w_.key(name); }
  void endObject() { w_.endMap(); }

  bool beginArray(const json::SourceValue& array) {
    const bool empty = emptyArray(array);
    w_.beginSeq(empty);
    if (empty || parallel_ == nullptr || array.text().size() < parallel_->minArrayBytes) return false;
    writeItemsInParallel(array);
    return true;
  }
  void endArray() { w_.endSeq(); }

  void string(std::string_view token) { w_.text(json::decodedText(token, text_, outline().stringBytes())); }
  void null() { w_.plain("null"); }
  void boolean(bool value) { w_.plain(value ? "true" : "false"); }
  void number(std::string_view literal) { w_.number(literal); }

 private:
  // The items of an array that w_ has just opened, each chunk of them walked by a worker into
  // blocks of its own, which take up the array where w_ has it. Out of line, which keeps the
  // walk's step for every other value small and fast.
  [[gnu::noinline]] void writeItemsInParallel(const json::SourceValue& array) {
    const YamlWriter::SeqPlace place = w_.seqPlace();
    const std::size_t blockBytes = parallel_->blockBytes;
    const json::ChunkWalk walkChunk = [&](std::size_t index, json::Outline::Cursor items, std::size_t count,
                                          std::string& block, const json::Writer::Drain& handOver) {
      YamlWriter chunk(block, handOver, blockBytes);
      chunk.continueSeq(place, index > 0);
      YamlSourceWriter(chunk, outline(), nullptr).runItems(items, count);
    };
    json::walkItemsInParallel(outline(), array, *parallel_, walkChunk,
                              [this](std::string& block) { w_.splice(block); });
  }

  YamlWriter& w_;
  const json::ParallelPrint* parallel_;
  std::string text_;  // the decoded text of the string being written
};

}  // namespace

void writeYamlSource(YamlWriter& w, const json::Outline& outline, const json::SourceValue& v,
                     const json::ParallelPrint& settings) {
  YamlSourceWriter(w, outline, settings.workers > 0 ? &settings : nullptr).run(v);
}

void writeYamlSource(YamlWriter& w, const json::Outline& outline, const json::SourceValue& v) {
  writeYamlSource(w, outline, v, json::parallelPrintFor(v.text().size()));
}

}  // namespace tovi::output
