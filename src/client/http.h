// One HTTP exchange over libcurl, on a pooled easy handle whose open connection the next
// exchange reuses; a handle serves one exchange at a time, so threads never share one.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovi::client {

// Ends a transfer that moves fewer than bytesPerSecond for a whole window; a zero window: never.
struct SpeedFloor {
  long bytesPerSecond = 0;
  std::chrono::seconds window{0};
};

struct HTTPRequest {
  std::string method;  // "GET", "POST", "DELETE"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  const std::string* body = nullptr;                         // none: no body
  std::chrono::milliseconds timeout{0};                      // over the whole exchange; 0: none
  std::chrono::milliseconds connectTimeout{0};               // until connected; 0: libcurl's default
  SpeedFloor speedFloor{};
  // The most bytes HTTPResponse::body may hold; a longer body fails with BodyTooLarge. 0: no limit.
  std::size_t bodyLimit = 0;
  // Receives the answer's body chunk by chunk, with the answer's status, instead of
  // HTTPResponse::body; returning false aborts the transfer, which then fails with ReadError.
  std::function<bool(int status, std::string_view chunk)> bodySink{};
};

struct HTTPResponse {
  int status = 0;
  std::string body;
  std::string requestID;  // the final answer's X-Request-Id header
};

// No answer arrived at all (connection, name lookup, TLS, time-out before the status line).
class TransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer's status arrived but its body could not be read to its end.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer's body passed the request's bodyLimit; nothing of it is kept.
class BodyTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sends the request, following redirects and honouring the proxy variables; the path is
// sent exactly as given (no dot-segment folding).
HTTPResponse perform(const HTTPRequest& request);

// How requests travel: perform() in the program, a recorder in a test. Throws what perform throws.
using Transport = std::function<HTTPResponse(const HTTPRequest& request)>;

}  // namespace tovi::client
