/*
 * Prints JSON as YAML in two ways. yamlText walks a parsed tree in sorted key order and feeds each
 * event to a YamlWriter through YamlTreeWriter. printYamlSource and printJSONTextAsYAML instead
 * work from an outline of the text through writeYamlSource, handing each full block to the stream
 * as it fills. printJSONTextAsYAML reads the outline and checks for numbers beyond double before
 * printing, so those failures come before any output. Running out of memory at any stage becomes a
 * named printing error.
 */
#include "output/yaml.h"

#include <new>
#include <optional>

#include "errors/errors.h"
#include "json/generic.h"
#include "json/outline.h"
#include "json/reader.h"
#include "output/out_of_memory.h"
#include "output/write_out.h"
#include "output/yaml_source.h"
#include "output/yaml_writer.h"
#include "text/natural_order.h"

namespace tovi::output {

namespace {

bool naturalOrder(std::string_view a, std::string_view b) { return text::naturalLess(a, b); }

// Hands the tree's walk to the writer.
class YamlTreeWriter : public json::SortedVisitor {
 public:
  explicit YamlTreeWriter(YamlWriter& w) : w_(w) {}
  void scalar(const json::Value& v) override {
    switch (v.kind()) {
      case json::Kind::Null: w_.plain("null"); break;
      case json::Kind::Bool: w_.plain(v.asBool() ? "true" : "false"); break;
      case json::Kind::String: w_.text(v.asString()); break;
      default:
        if (v.numberBeyondDouble() != nullptr) v.asDouble();  // fails with the number's own text
        w_.number(v.raw());
        break;
    }
  }
  // The emptiness flag lets the writer print an empty list or mapping inline as [] or {}.
  void beginArray(std::size_t size) override { w_.beginSeq(size == 0); }
  void endArray() override { w_.endSeq(); }
  void beginObject(std::size_t size) override { w_.beginMap(size == 0); }
  void key(std::string_view name) override { w_.key(name); }
  void endObject() override { w_.endMap(); }

 private:
  YamlWriter& w_;
};

}  // namespace

std::string yamlText(const json::Value& v) {
  std::string out;
  YamlWriter w(out);
  YamlTreeWriter visitor(w);
  // Byte order first, so keys that the natural order counts as equal keep a fixed order.
  json::walkSorted(v, visitor, naturalOrder);
  w.end();
  return out;
}

void printYamlSource(const json::Outline& outline, const json::SourceValue& shown, std::string_view what,
                     std::string& block, std::ostream& out) {
  try {
    // Each full block goes out and is cleared, so the same string is reused and memory does not
    // grow with the document.
    YamlWriter w(block, [&out](std::string& full) {
      writeOut(full, out);
      full.clear();
    });
    writeYamlSource(w, outline, shown);
    w.end();
    // Writes what is left in block after the last drain, including whatever end() added.
    writeOut(block, out);
  } catch (const std::bad_alloc&) {
    throw outOfMemoryWhilePrinting(std::string(what) + " as YAML");
  }
}

void printJSONTextAsYAML(std::string_view json, std::string_view what, std::ostream& out) {
  // Kept in an optional so it can be built inside the try and still be used after it.
  std::optional<json::Outline> outline;
  try {
    outline.emplace(json::Outline::read(json));
    // Read as a double, such a number fails with its own text, as the tree's walk does.
    if (outline->holdsNumberBeyondDouble()) json::parseView(json).root().numberBeyondDouble()->asDouble();
  } catch (const std::bad_alloc&) {
    throw outOfMemoryWhilePrinting(std::string(what) + " as YAML");
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to reserialize for yaml");
  }
  std::string block;
  printYamlSource(*outline, outline->root(), what, block, out);
}

}  // namespace tovi::output
