// One HTTP exchange over libcurl, on a pooled easy handle whose open connection the next
// exchange reuses; a handle serves one exchange at a time, so threads never share one.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tovi::client {

struct HTTPRequest {
  std::string method;  // "GET", "POST", "DELETE"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  const std::string* body = nullptr;                         // none: no body
  std::chrono::milliseconds timeout{0};                      // over the whole exchange; 0: none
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

// Sends the request, following redirects and honouring the proxy variables; the path is
// sent exactly as given (no dot-segment folding).
HTTPResponse perform(const HTTPRequest& request);

}  // namespace tovi::client
