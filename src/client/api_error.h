// The error for a failure that the service itself reported.
#pragma once

#include <string>
#include <string_view>

#include "errors/errors.h"

namespace tovi::client {

class APIError : public errors::Error {
 public:
  APIError(int statusCode, std::string_view message, std::string_view requestID, bool inBand);

  int statusCode() const { return statusCode_; }
  // The service's message and request id with their controls and line breaks escaped.
  const std::string& message() const { return message_; }
  const std::string& requestID() const { return requestID_; }
  // The failure came inside an answer whose status was below 400.
  bool inBand() const { return inBand_; }

 private:
  int statusCode_;
  std::string message_;
  std::string requestID_;
  bool inBand_;
};

}  // namespace tovi::client
