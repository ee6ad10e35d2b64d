#include "client/envelope.h"

#include <optional>

#include "json/json.h"

namespace tovi::client {
namespace {

std::optional<json::Document> parseObject(std::string_view body) {
  try {
    auto doc = json::parse(std::string(body));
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
  // The value's text lies inside body at the same offset as inside the document's copy.
  auto offset = static_cast<std::size_t>(data->raw().data() - doc->text().data());
  return body.substr(offset, data->raw().size());
}

std::string inBandError(std::string_view body) {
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
