// The error for a failure that the service itself reported.
#pragma once

#include <string>

#include "errors/errors.h"

namespace tovi::client {

class APIError : public errors::Error {
 public:
  APIError(int statusCode, std::string message, std::string requestID, bool inBand);

  int statusCode() const { return statusCode_; }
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
