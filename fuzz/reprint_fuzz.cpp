// Prints every input as JSON, as a table and as YAML both ways, straight from the text and through
// its tree (a text too deep for its indented print: its JSON walks without indent), and a share of
// the inputs straight from the text on worker threads as well (JSON, table and YAML, tables against
// the tree's too), and stops at the first byte where two differ.
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "json/error.h"
#include "json/escape.h"
#include "json/generic.h"
#include "json/outline.h"
#include "json/parallel_print.h"
#include "json/reader.h"
#include "json/source_print.h"
#include "json/value.h"
#include "output/answer.h"
#include "output/source_table.h"
#include "output/yaml_source.h"
#include "output/yaml_writer.h"

namespace json = tovi::json;
namespace output = tovi::output;

namespace {

// The indentation that an input's print may write: it grows with the square of the depth, so
// that a text at the reader's depth limit would print hundreds of megabytes.
constexpr std::size_t maxIndentBytes = std::size_t{1} << 20;
// One input in this many is printed on worker threads, whose starts cost more than the
// printing of most inputs.
constexpr std::size_t parallelShare = 4;

// The bytes printed and the error that ended the printing, if one did.
template <class Print>
std::string printed(Print print) {
  std::ostringstream out;
  try {
    print(out);
  } catch (const std::exception& e) {
    out << "\n<error: " << e.what() << ">";
  }
  return out.str();
}

// The same for a walk through a writer of indent, in the form printed on a terminal (the one
// with more to escape).
template <class Walk>
std::string written(int indent, Walk walk) {
  std::string out;
  json::Writer w(out, indent, {}, json::Writer::blockSize, json::Escaping::terminal);
  try {
    walk(w);
  } catch (const std::exception& e) {
    out += std::string("\n<error: ") + e.what() + ">";
  }
  return out;
}

void reportDifference(std::string_view what, const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  std::fprintf(stderr, "%.*s output differs at byte %zu of %zu (reference: %zu)\n", static_cast<int>(what.size()),
               what.data(), at, got.size(), want.size());
  __builtin_trap();
}

// The blanks that printing a checked text two a level writes, or a few more: a line at its
// depth for each item and for each closing bracket.
std::size_t indentBytes(std::string_view text) {
  std::size_t depth = 0;
  std::size_t bytes = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      bytes += 4 * ++depth;
    } else if (c == ',') {
      bytes += 2 * depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return bytes;
}

// Whether the text is an object of one member, which printAnswer may show instead of the body;
// for any other text it prints what printRaw prints, the same way.
bool oneMember(const json::Outline& outline) {
  json::Outline::Cursor members = outline.children(outline.root());
  std::string_view key;
  json::SourceValue value;
  return outline.root().kind() == json::Kind::Object && members.next(key, value) && !members.next(key, value);
}

// printRaw, and printAnswer where it may show another value, against printThroughTree.
void comparePrints(const std::string& text, bool answerMayDiffer) {
  for (const std::string_view format : {"json", "table"}) {
    for (const output::Shown shown : {output::Shown::body, output::Shown::loneData}) {
      if (shown == output::Shown::loneData && !answerMayDiffer) continue;
      const std::string direct = printed([&](std::ostream& out) {
        shown == output::Shown::body ? output::printRaw(text, format, out) : output::printAnswer(text, format, out);
      });
      const std::string tree = printed([&](std::ostream& out) { output::printThroughTree(text, shown, format, out); });
      if (direct != tree) reportDifference(format, direct, tree);
    }
  }
}

// The YAML of printRaw, and of printAnswer where it may show another value, written straight
// from the text against the tree's walk through the same writer.
void compareYaml(const std::string& text, bool answerMayDiffer) {
  for (const output::Shown shown : {output::Shown::body, output::Shown::loneData}) {
    if (shown == output::Shown::loneData && !answerMayDiffer) continue;
    const std::string direct = printed([&](std::ostream& out) {
      shown == output::Shown::body ? output::printRaw(text, "yaml", out) : output::printAnswer(text, "yaml", out);
    });
    const std::string tree = printed([&](std::ostream& out) { output::printThroughTree(text, shown, "yaml", out); });
    if (direct != tree) reportDifference("yaml", direct, tree);
  }
}

// The walks that the JSON print makes straight from the text and through the tree, without
// indent, which costs no more for the deepest text than for a flat one.
void compareCompact(const std::string& text, const json::Outline& outline) {
  if (outline.holdsNumberBeyondDouble()) return;
  const std::string direct = written(0, [&](json::Writer& w) { json::writeGenericSource(w, outline, outline.root()); });
  const std::string tree = written(0, [&](json::Writer& w) { json::writeGeneric(w, json::parseView(text).root()); });
  if (direct != tree) reportDifference("compact json", direct, tree);
}

// Settings chosen by the input's hash: chunk and block boundaries everywhere in a small input,
// and in a large one a bounded count of arrays handed on, chunks and blocks, each of which
// costs thread starts or hand-overs.
json::ParallelPrint parallelSettings(std::size_t hash, std::size_t textBytes, std::size_t outputBytes) {
  static constexpr std::size_t minArrayBytes[] = {0, 0, 16, 256};
  static constexpr std::size_t chunkBytes[] = {1, 1, 7, 512};
  static constexpr std::size_t blockBytes[] = {1, 16, 512, 65536};
  return {1 + static_cast<unsigned>(hash % 4), std::max(minArrayBytes[hash / 4 % 4], textBytes / 8),
          std::max(chunkBytes[hash / 16 % 4], textBytes / 16), std::max(blockBytes[hash / 64 % 4], outputBytes / 32)};
}

// Whether the table was written, and what it wrote.
std::string tableWritten(const json::Outline& outline, const json::ParallelPrint& settings) {
  std::string out, block;
  const bool table = output::writeSourceTable(
      outline, outline.root(), block,
      [&out](std::string& full) {
        out += full;
        full.clear();
      },
      settings);
  return (table ? "table\n" : "none\n") + out + block;
}

// The table of a list handed to the workers against the serial table, of a body that a table
// takes apart.
void compareParallelTable(const json::Outline& outline, const json::ParallelPrint& settings) {
  const json::Kind kind = outline.root().kind();
  if (kind != json::Kind::Object && kind != json::Kind::Null) return;
  const std::string parallel = tableWritten(outline, settings);
  const std::string serial = tableWritten(outline, {0, 0, 0, 0});
  if (parallel != serial) reportDifference("parallel table", parallel, serial);
}

// The walk handing arrays to the workers against the serial walk, with the output before an
// error kept.
void compareParallel(const json::Outline& outline, int indent, const json::ParallelPrint& settings) {
  if (outline.holdsNumberBeyondDouble()) return;
  const std::string serial =
      written(indent, [&](json::Writer& w) { json::writeGenericSource(w, outline, outline.root()); });
  const std::string parallel = written(
      indent, [&](json::Writer& w) { json::writeGenericSourceInParallel(w, outline, outline.root(), settings); });
  if (parallel != serial) reportDifference("parallel json", parallel, serial);
}

// The YAML walk handing arrays to the workers against the serial walk, with the output before
// an error kept.
void compareParallelYaml(const json::Outline& outline, const json::ParallelPrint& settings) {
  if (outline.holdsNumberBeyondDouble()) return;
  const auto walked = [&](const json::ParallelPrint& walkSettings) {
    std::string out;
    output::YamlWriter w(out);
    try {
      output::writeYamlSource(w, outline, outline.root(), walkSettings);
    } catch (const std::exception& e) {
      out += std::string("\n<error: ") + e.what() + ">";
    }
    return out;
  };
  const std::string parallel = walked(settings);
  const std::string serial = walked({0, 0, 0, 0});
  if (parallel != serial) reportDifference("parallel yaml", parallel, serial);
}

// A table written by the workers against the tree's table of the same body: where cells or
// names hold tabs and newlines, which the aligner takes as the ends of cells and lines, the
// blocks that the workers' chunks measure and write, merged in order, against the aligner's.
void compareParallelTableWithTree(const std::string& text, const json::Outline& outline,
                                  const json::ParallelPrint& settings) {
  const json::Kind kind = outline.root().kind();
  if (kind != json::Kind::Object && kind != json::Kind::Null) return;
  const std::string parallel = tableWritten(outline, settings);
  if (!parallel.starts_with("table\n")) return;  // the list goes to the JSON writer
  const std::string tree =
      printed([&](std::ostream& out) { output::printThroughTree(text, output::Shown::body, "table", out); });
  const std::string table = parallel.substr(6);
  if (table != tree) reportDifference("parallel table against the tree", table, tree);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Freed memory stays with the process, the output's blocks of megabytes too: handed back
  // after every input, it would cost a flush of the other cores' address caches each time,
  // more than most inputs' printing.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<json::Outline> outline;
  try {
    outline.emplace(json::Outline::read(text));
  } catch (const json::SyntaxError&) {
    comparePrints(text, false);  // shown as text in every format
    compareYaml(text, false);
    return 0;
  }
  const std::size_t indent = indentBytes(text);
  const bool indented = indent <= maxIndentBytes;
  if (indented) {
    comparePrints(text, oneMember(*outline));
    compareYaml(text, oneMember(*outline));  // YAML is indented as JSON is, two blanks a level
  } else {
    compareCompact(text, *outline);
  }
  // Deterministic for each input, as reproducing a finding needs.
  const std::size_t hash = std::hash<std::string_view>{}(text);
  if (hash / 256 % parallelShare == 0) {
    const json::ParallelPrint settings = parallelSettings(hash, text.size(), text.size() + indent);
    compareParallel(*outline, indented ? 2 : 0, settings);
    compareParallelTable(*outline, settings);
    if (indented) compareParallelYaml(*outline, settings);
    if (indented) compareParallelTableWithTree(text, *outline, settings);
  }
  return 0;
}
