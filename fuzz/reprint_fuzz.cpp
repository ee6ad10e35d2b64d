// Prints every input as JSON and as a table both ways, straight from the text and through its
// tree, and the JSON straight from the text on worker threads as well, and stops at the first
// byte where two differ.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "json/error.h"
#include "json/outline.h"
#include "json/parallel_print.h"
#include "json/source_print.h"
#include "output/answer.h"

namespace json = tovi::json;
namespace output = tovi::output;

namespace {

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

void reportDifference(std::string_view what, const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  std::fprintf(stderr, "%.*s output differs at byte %zu of %zu (reference: %zu)\n", static_cast<int>(what.size()),
               what.data(), at, got.size(), want.size());
  __builtin_trap();
}

// The walk handing every array to the workers, in chunks of one item and blocks of a byte,
// against the serial walk, with the output before an error kept.
void compareParallel(const std::string& text) {
  std::optional<json::Outline> outline;
  try {
    outline.emplace(json::Outline::read(text));
  } catch (const json::SyntaxError&) {
    return;
  }
  if (outline->holdsNumberBeyondDouble()) return;
  const auto walked = [&](auto walk) {
    std::string out;
    json::Writer w(out, 2);
    try {
      walk(w);
    } catch (const std::exception& e) {
      out += std::string("\n<error: ") + e.what() + ">";
    }
    return out;
  };
  const std::string serial = walked([&](json::Writer& w) { json::writeGenericSource(w, *outline, outline->root()); });
  const std::string parallel = walked([&](json::Writer& w) {
    json::writeGenericSourceInParallel(w, *outline, outline->root(), json::ParallelPrint{2, 0, 1, 1});
  });
  if (parallel != serial) reportDifference("parallel json", parallel, serial);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Indented output grows with the square of the depth: the deepest documents are the unit
  // tests' business, where they do not cost the fuzzer its minute.
  if (std::count(text.begin(), text.end(), '[') + std::count(text.begin(), text.end(), '{') > 512) return 0;
  for (const std::string_view format : {"json", "table"}) {
    for (const output::Shown shown : {output::Shown::body, output::Shown::loneData}) {
      const std::string direct = printed([&](std::ostream& out) {
        shown == output::Shown::body ? output::printRaw(text, format, out) : output::printAnswer(text, format, out);
      });
      const std::string tree = printed([&](std::ostream& out) { output::printThroughTree(text, shown, format, out); });
      if (direct != tree) reportDifference(format, direct, tree);
    }
  }
  compareParallel(text);
  return 0;
}
