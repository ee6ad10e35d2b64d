#include "output/print.h"

#include <cerrno>
#include <cstring>
#include <optional>


namespace tovi::output {

namespace {

// None when the body is not JSON.
std::optional<json::Document> parseBody(std::string_view body) {
  try {
    return json::parseView(body);
  } catch (const json::SyntaxError&) {
    return std::nullopt;
  }
}

void printText(std::string_view body, std::ostream& out) {
  std::string text(body);
  text += '\n';
  writeOut(text, out);
}

// The raw table rules: the "data" list, a list one level deeper, the members of an object,
// or the value as JSON.
void printRawTable(const json::Value& root, std::ostream& out) {
  const json::Value* data = root.memberFold("data");
  const json::Value& candidate = data != nullptr && !data->isNull() ? *data : root;
  std::string text;
  if (candidate.isArray() || candidate.isNull()) {
    writeSliceTable(text, candidate);
  } else if (const json::Value* inner = candidate.memberFold("data"); inner != nullptr && inner->isArray() &&
                                                                       inner->size() > 0) {
    writeSliceTable(text, *inner);
  } else if (candidate.isObject() && candidate.size() > 0) {
    writeKVTable(text, candidate);
  } else {
    json::Writer w(text, 2);
    w.value(candidate);
    text += '\n';
    writeOut(text, out);
    return;
  }
  writeOut(text, out);
}

}  // namespace

void flushOut(std::ostream& out) {
  out.flush();
  // A failed stream does nothing more, so errno is still the reason its write failed.
  if (out.fail()) throw errors::Error(std::string("write error: ") + std::strerror(errno));
}

void writeOut(std::string_view text, std::ostream& out) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  flushOut(out);
}

void printRaw(std::string_view body, std::string_view format, std::ostream& out) {
  const std::optional<json::Document> doc = parseBody(body);
  printParsed(doc ? &doc->root() : nullptr, body, format, out);
}

void printParsed(const json::Value* root, std::string_view body, std::string_view format, std::ostream& out) {
  if (format == tableFormat) {
    // Only an object (or null) is taken apart; any other body is shown as it is.
    if (root == nullptr || !(root->isObject() || root->isNull())) return printText(body, out);
    return printRawTable(*root, out);
  }
  // A number beyond double has no generic form: such a body is shown as it is.
  if (root == nullptr || root->holdsNumberBeyondDouble()) return printText(body, out);
  std::string text;
  if (format == yamlFormat) {
    text = yamlText(*root);
  } else {
    text.reserve(json::Writer::blockSize + 64 * 1024);
    json::Writer w(text, 2, [&out](std::string& block) {
      writeOut(block, out);
      block.clear();
    });
    json::writeGeneric(w, *root);
    text += '\n';
  }
  writeOut(text, out);
}

}  // namespace tovi::output
