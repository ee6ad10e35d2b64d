// Prints every input as JSON and as a table both ways, straight from the text and through its
// tree, and stops at the first byte where the two differ.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "output/answer.h"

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
      if (direct == tree) continue;
      std::size_t at = 0;
      while (at < direct.size() && at < tree.size() && direct[at] == tree[at]) ++at;
      std::fprintf(stderr, "%.*s output differs at byte %zu of %zu (tree: %zu)\n", static_cast<int>(format.size()),
                   format.data(), at, direct.size(), tree.size());
      __builtin_trap();
    }
  }
  return 0;
}
