// The typed request layer: one request, then the answer's "data" decoded into a record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/client.h"
#include "errors/errors.h"
#include "json/bind.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/value.h"

namespace tovi::client {

// Decodes the value of the envelope's "data" member (matched without letter case, the last
// match counting) into a fresh R; a null "data" gives the empty record.
template <class R>
R parseResponse(const std::string& body) {
  std::optional<json::Document> doc;
  try {
    doc.emplace(json::parse(body));
    // A body that is null has no "data": it fails below like an object without one.
    if (!doc->root().isObject() && !doc->root().isNull())
      throw json::TypeError(std::string(json::kindName(doc->root().kind())), "envelope");
  } catch (const std::exception&) {
    errors::rethrowWrapped("invalid response envelope");
  }
  const std::string context = "failed to unmarshal response into " + json::typeNameOf<R>();
  const json::Value* data = doc->root().memberFold("data");
  R record{};
  try {
    // A missing member reads like an empty text would: the input ends before any value.
    if (data == nullptr) throw json::SyntaxError("unexpected end of JSON input", 0);
    json::decodeInto(*data, record);
  } catch (const std::exception&) {
    errors::rethrowWrapped(context);
  }
  return record;
}

template <class R>
R get(const Client& c, std::string_view path, const Query& query = {}) {
  return parseResponse<R>(c.get(path, query));
}

template <class R>
R post(const Client& c, std::string_view path, const std::optional<Body>& body) {
  return parseResponse<R>(c.post(path, body));
}

}  // namespace tovi::client
