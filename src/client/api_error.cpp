#include "client/api_error.h"

#include <fmt/format.h>

namespace tovi::client {
namespace {

std::string describe(int status, const std::string& message, const std::string& requestID, bool inBand) {
  std::string text = inBand ? fmt::format("API error (in-band, HTTP {}): {}", status, message)
                            : fmt::format("API error ({}): {}", status, message);
  if (!requestID.empty()) text += fmt::format(" [x-request-id: {}]", requestID);
  return text;
}

}  // namespace

APIError::APIError(int statusCode, std::string message, std::string requestID, bool inBand)
    : errors::Error(describe(statusCode, message, requestID, inBand)),
      statusCode_(statusCode),
      message_(std::move(message)),
      requestID_(std::move(requestID)),
      inBand_(inBand) {}

}  // namespace tovi::client
