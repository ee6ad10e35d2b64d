// The json module's failures: malformed text, values of the wrong kind, values JSON cannot hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "errors/errors.h"

namespace tovi::json {

// The text is not JSON; offset() is the byte at which reading stopped.
class SyntaxError : public errors::Error {
 public:
  SyntaxError(const std::string& message, std::size_t offset) : errors::Error(message), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// A JSON value does not fit the C++ type it is decoded into. The binding layer adds
// the record and the path of keys as the error travels out, so the text reads
// "cannot unmarshal string into field AppDetail.appid of type int64", or
// "cannot unmarshal string into value of type types.AppDetail" at the top level.
class TypeError : public errors::Error {
 public:
  // jsonKind: "string", "number", "number 1.5", "object", "array", "bool".
  TypeError(std::string jsonKind, std::string expectedType);

  const char* what() const noexcept override { return message_.c_str(); }

  // Called by each enclosing record field on the way out; the innermost record names the struct.
  void addField(std::string_view recordName, std::string_view key);

 private:
  // "AppDetail.price.amount", empty at the top level.
  std::string fieldPath() const;
  void compose();

  std::string jsonKind_;
  std::string expectedType_;
  std::string record_;
  std::string path_;
  std::string message_;
};

// A value that JSON cannot express (NaN, infinities).
class EncodeError : public errors::Error {
 public:
  using errors::Error::Error;
};

}  // namespace tovi::json
