#include "client/api_error.h"

#include <fmt/format.h>

#include "text/controls.h"

namespace tovi::client {
namespace {

// The service's texts go into messages of their own and of their callers ("task error: …"): kept
// on one line there, so that an answer cannot forge a line of the program's.
std::string oneLine(std::string_view s) { return text::escapeControls(s, text::Newlines::escape); }

std::string describe(int status, const std::string& message, const std::string& requestID, bool inBand) {
  std::string text = inBand ? fmt::format("API error (in-band, HTTP {}): {}", status, message)
                            : fmt::format("API error ({}): {}", status, message);
  if (!requestID.empty()) text += fmt::format(" [x-request-id: {}]", requestID);
  return text;
}

}  // namespace

APIError::APIError(int statusCode, std::string_view message, std::string_view requestID, bool inBand)
    : errors::Error(describe(statusCode, oneLine(message), oneLine(requestID), inBand)),
      statusCode_(statusCode),
      message_(oneLine(message)),
      requestID_(oneLine(requestID)),
      inBand_(inBand) {}

}  // namespace tovi::client
