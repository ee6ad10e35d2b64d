#include "client/envelope.h"

#include <optional>

#include "json/error.h"
#include "json/reader.h"
#include "json/value.h"

namespace tovi::client {
namespace {

// The body must outlive the document: its values point into it.
std::optional<json::Document> parseObject(std::string_view body) {
  try {
    auto doc = json::parseView(body);
    if (doc.root().isObject()) return doc;
  } catch (const json::SyntaxError&) {
  }
  return std::nullopt;
}

// An in-band failure ends with its text's closing quote and one or two closing braces
// (bare, or as the lone "data"), so most answers are told apart by their last bytes.
bool endsLikeInBandError(std::string_view body) {
  constexpr std::string_view space = " \t\r\n";
  std::size_t at = body.find_last_not_of(space);
  for (int braces = 0; at != std::string_view::npos && at > 0 && body[at] == '}' && braces < 2; ++braces) {
    at = body.find_last_not_of(space, at - 1);
    if (at != std::string_view::npos && body[at] == '"') return true;
  }
  return false;
}

// The value of "data" when it is the answer's only member and neither empty nor null.
const json::Value* loneData(const json::Value& answer) {
  if (!answer.isObject() || answer.size() != 1) return nullptr;
  const json::Value* data = answer.member("data");
  return data == nullptr || data->isNull() ? nullptr : data;
}

}  // namespace

std::string_view unwrapData(std::string_view body) {
  auto doc = parseObject(body);
  const json::Value* data = doc ? loneData(doc->root()) : nullptr;
  return data == nullptr ? body : data->raw();
}

std::string inBandError(std::string_view body) {
  // Most answers carry no error member at all, and a large one is not worth parsing to
  // learn that (a key can only hide the word behind \u escapes).
  if (!endsLikeInBandError(body)) return {};
  if (body.find("error") == std::string_view::npos && body.find("\\u") == std::string_view::npos) return {};
  auto doc = parseObject(unwrapData(body));
  if (!doc || doc->root().size() != 1) return {};
  const json::Value* error = doc->root().member("error");
  if (error == nullptr || !error->isString()) return {};
  return std::string(error->asString());
}

std::string errorMessage(std::string_view body) {
  std::string message;
  if (auto doc = parseObject(unwrapData(body))) {
    const json::Value& root = doc->root();
    auto text = [&](std::string_view key) -> std::string {
      const json::Value* v = root.memberFold(key);
      return v != nullptr && v->isString() ? std::string(v->asString()) : std::string();
    };
    message = text("message");
    if (message.empty()) message = text("error");
    if (message.empty()) {
      if (const json::Value* detail = root.memberFold("detail"); detail != nullptr) {
        // A null detail reads as an empty text, which leaves the whole body as the message.
        if (detail->isString()) {
          message = std::string(detail->asString());
        } else if (!detail->isNull()) {
          message = std::string(detail->raw());
        }
      }
    }
  }
  if (message.empty()) message = std::string(body);
  return message;
}

}  // namespace tovi::client
