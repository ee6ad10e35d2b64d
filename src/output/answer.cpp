#include "output/answer.h"

#include <cstddef>
#include <new>
#include <optional>
#include <string>

#include "errors/errors.h"
#include "json/error.h"
#include "json/generic.h"
#include "json/huge_pages.h"
#include "json/outline.h"
#include "json/parallel_print.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/format.h"
#include "output/out_of_memory.h"
#include "output/printed_json.h"
#include "output/source_table.h"
#include "output/table.h"
#include "output/write_out.h"
#include "output/yaml.h"
#include "text/controls.h"

namespace tovi::output {

namespace {

// The buffer that output blocks are built in: written over again, so its pages are worth huge ones.
std::string blockBuffer() {
  std::string block;
  block.reserve(json::hugePageRoom(json::Writer::blockSize + 64 * 1024));
  json::preferHugePages(block.data(), block.capacity());
  return block;
}

// Text shown on the terminal as it is (a body that is not JSON, a value that a table does not
// take apart, JSON that has no generic form) shows its control characters escaped, never obeyed,
// its line ends (CR LF as well) kept: written from the text received a block at a time, so that
// no copy of the whole is made.
void printEscapedText(std::string_view body, std::ostream& out) {
  std::string block = blockBuffer();
  for (std::size_t from = 0; from < body.size();) {
    const std::size_t end = text::controlsPieceEnd(body, from, json::Writer::blockSize);
    text::appendControlsEscaped(block, body.substr(from, end - from), text::Newlines::keepCRLF);
    writeOut(block, out);
    block.clear();
    from = end;
  }
  block += '\n';
  writeOut(block, out);
}

// The raw table rules: the "data" list, a list one level deeper, the members of an object,
// or the value as JSON.
void printTreeTable(const json::Value& root, std::ostream& out) {
  const json::Value* data = root.memberFold("data");
  const json::Value& candidate = data != nullptr && !data->isNull() ? *data : root;
  std::string text;
  if (candidate.isArray() || candidate.isNull()) {
    writeSliceTable(text, candidate);
  } else if (const json::Value* inner = candidate.memberFold("data");
             inner != nullptr && inner->isArray() && inner->size() > 0) {
    writeSliceTable(text, *inner);
  } else if (candidate.isObject() && candidate.size() > 0) {
    writeKVTable(text, candidate);
  } else {
    json::Writer w = printedJSON(text);
    w.value(candidate);
    text += '\n';
  }
  writeOut(text, out);
}

// The JSON value `shown` (the whole body or a value in it, as its text) through its tree.
void printTree(std::string_view shown, std::string_view format, std::ostream& out) {
  const json::Document doc = json::parseView(shown);
  const json::Value& root = doc.root();
  if (format == tableFormat) {
    // Only an object (or null) is taken apart; any other body is shown as it is.
    if (!(root.isObject() || root.isNull())) return printEscapedText(shown, out);
    return printTreeTable(root, out);
  }
  // A number beyond double has no generic form: such a body is shown as it is, its control
  // characters escaped.
  if (root.holdsNumberBeyondDouble()) return printEscapedText(shown, out);
  std::string text;
  if (format == yamlFormat) {
    text = yamlText(root);
  } else {
    text = blockBuffer();
    json::Writer w = printedJSON(text, [&out](std::string& block) {
      writeOut(block, out);
      block.clear();
    });
    json::writeGeneric(w, root);
    text += '\n';
  }
  writeOut(text, out);
}

// The envelope's lone "data" member: the only member of the answer, not null.
std::optional<json::SourceValue> loneData(const json::Outline& outline) {
  const json::SourceValue root = outline.root();
  if (root.kind() != json::Kind::Object) return std::nullopt;
  auto members = outline.children(root);
  std::string_view key, next;
  json::SourceValue data, other;
  if (!members.next(key, data) || members.next(next, other)) return std::nullopt;
  std::string name;
  json::appendDecoded(name, key);
  if (name != "data" || data.kind() == json::Kind::Null) return std::nullopt;
  return data;
}

// The value written from the text itself; false where only the tree gives the same bytes.
bool printSource(const json::Outline& outline, const json::SourceValue& shown, std::string_view format,
                 std::ostream& out) {
  std::string text = blockBuffer();
  const json::Writer::Drain drain = [&out](std::string& block) {
    writeOut(block, out);
    block.clear();
  };
  if (format == tableFormat) {
    if (!writeSourceTable(outline, shown, text, drain)) return false;
  } else {
    if (outline.holdsNumberBeyondDouble()) return false;
    json::Writer w = printedJSON(text, drain);
    json::writeGenericSourceInParallel(w, outline, shown);
    text += '\n';
  }
  writeOut(text, out);
  return true;
}

void printShown(std::string_view body, Shown which, std::string_view format, std::ostream& out, bool direct) {
  std::optional<json::Outline> outline;
  try {
    outline.emplace(json::Outline::read(body));
  } catch (const json::SyntaxError&) {
    return printEscapedText(body, out);
  }
  json::SourceValue shown = outline->root();
  std::string_view shownText = body;  // with the white space around it, as a body shown as it is keeps it
  if (which == Shown::loneData) {
    if (const std::optional<json::SourceValue> data = loneData(*outline)) {
      shown = *data;
      shownText = data->text();
    }
  }
  if (direct && format == tableFormat && shown.kind() != json::Kind::Object && shown.kind() != json::Kind::Null)
    return printEscapedText(shownText, out);  // as printTree shows it: only an object (or null) is taken apart
  if (format == yamlFormat && outline->holdsNumberBeyondDouble())
    return printEscapedText(shownText, out);  // as printTree shows it, without a tree
  if (direct && format == yamlFormat) {
    std::string block = blockBuffer();
    return printYamlSource(*outline, shown, "the answer", block, out);
  }
  if (direct && printSource(*outline, shown, format, out)) return;
  printTree(shownText, format, out);
}

// A print that runs out of memory names what it was printing.
void print(std::string_view body, Shown which, std::string_view format, std::ostream& out, bool direct) {
  try {
    printShown(body, which, format, out, direct);
  } catch (const std::bad_alloc&) {
    const std::string_view as = format == tableFormat ? "a table" : format == yamlFormat ? "YAML" : "JSON";
    throw outOfMemoryWhilePrinting("the answer as " + std::string(as));
  }
}

}  // namespace

void printRaw(std::string_view body, std::string_view format, std::ostream& out) {
  print(body, Shown::body, format, out, true);
}

void printAnswer(std::string_view answer, std::string_view format, std::ostream& out) {
  print(answer, Shown::loneData, format, out, true);
}

void printThroughTree(std::string_view body, Shown shown, std::string_view format, std::ostream& out) {
  print(body, shown, format, out, false);
}

}  // namespace tovi::output
