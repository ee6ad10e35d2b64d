#include "client/envelope.h"

#include <optional>

#include "json/json.h"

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

}  // namespace

std::string_view unwrapData(std::string_view body) {
  auto doc = parseObject(body);
  if (!doc || doc->root().size() != 1) return body;
  const json::Value* data = doc->root().member("data");
  if (data == nullptr || data->isNull()) return body;
  return data->raw();
}

std::string inBandError(std::string_view body) {
  // Most answers carry no error member at all, and a large one is not worth parsing to
  // learn that (a key can only hide the word behind \u escapes).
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
