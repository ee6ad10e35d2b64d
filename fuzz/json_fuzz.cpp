// Parses arbitrary bytes and writes back what parsed: nothing may crash, and writing must
// give text that parses to the same value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "json/error.h"
#include "json/generic.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

namespace json = tovi::json;

namespace {

std::string rewrite(const json::Value& v, int indent) {
  std::string out;
  json::Writer w(out, indent);
  w.value(v);
  return out;
}

std::string generic(const json::Value& v) {
  std::string out;
  json::Writer w(out);
  json::writeGeneric(w, v);
  return out;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    json::Document doc = json::parse(text);
    const json::Value& root = doc.root();
    std::string compact = rewrite(root, 0);
    std::string indented = rewrite(root, 2);
    check(rewrite(json::parse(indented).root(), 0) == compact);

    // The generic form is stable: written, read back and written again, it stays the same.
    if (!root.holdsNumberBeyondDouble()) {
      std::string sorted = generic(root);
      check(generic(json::parse(sorted).root()) == sorted);
    }
  } catch (const json::SyntaxError&) {
  }
  return 0;
}
