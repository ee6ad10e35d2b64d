/*
 * Builds a TypeError's text and rebuilds it whenever addField lengthens the path, so what()
 * reflects every field added so far.
 */
#include "json/error.h"

namespace tovi::json {

TypeError::TypeError(std::string jsonKind, std::string expectedType)
    : errors::Error("cannot unmarshal"), jsonKind_(std::move(jsonKind)), expectedType_(std::move(expectedType)) {
  compose();
}

std::string TypeError::fieldPath() const { return path_.empty() ? std::string() : record_ + "." + path_; }

void TypeError::addField(std::string_view recordName, std::string_view key) {
  if (record_.empty()) record_ = recordName;
  // Calls arrive innermost first, so each key goes in front: amount, then price, gives
  // price.amount.
  path_ = path_.empty() ? std::string(key) : std::string(key) + "." + path_;
  compose();
}

void TypeError::compose() {
  message_ = "cannot unmarshal " + jsonKind_;
  message_ += path_.empty() ? " into value" : " into field " + fieldPath();
  message_ += " of type " + expectedType_;
}

}  // namespace tovi::json
