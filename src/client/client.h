// The client of the service's data endpoint: URL rule, headers, logging and error mapping.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/api_error.h"
#include "client/body.h"
#include "client/http.h"
#include "log/logger.h"

namespace tovi::client {

using Query = std::map<std::string, std::vector<std::string>>;

// "tovi-cli/<version> (<os>; <arch>)".
std::string userAgentFor(std::string_view version);

// The URL without its trailing "/"s, so that a path can be appended.
std::string withoutTrailingSlashes(std::string url);

// Built once per command and only read afterwards, so tasks may share one.
class Client {
 public:
  static Client newWithTimeout(std::string apiKey, std::chrono::milliseconds timeout);

  std::string baseURL;  // without trailing "/"
  std::string apiKey;
  std::chrono::milliseconds timeout{30000};
  std::shared_ptr<const log::Logger> logger;  // none: nothing is logged
  std::string userAgent = userAgentFor("unknown");
  Transport transport = perform;

  // One exchange; returns the answer body of a success, throws APIError for the service's
  // failures and errors::Error ("request failed: ...", "failed to read response: ...") otherwise.
  std::string doRequest(std::string_view method, std::string_view path, const Query& query,
                        const std::string* body) const;

  std::string get(std::string_view path, const Query& query = {}) const;
  // Sends the body as compact JSON; no body sends none.
  std::string post(std::string_view path, const std::optional<Body>& body) const;
};

}  // namespace tovi::client
