#include "client/client.h"

#include "client/envelope.h"
#include "client/http.h"
#include "errors/errors.h"
#include "text/duration.h"
#include "text/escape.h"
#include "text/quote.h"

namespace tovi::client {
namespace {

#if defined(__linux__)
// These names fill the User-Agent; any platform not matched here reads "unknown".
constexpr const char* kOS = "linux";
#elif defined(__APPLE__)
constexpr const char* kOS = "darwin";
#else
constexpr const char* kOS = "unknown";
#endif

#if defined(__x86_64__)
constexpr const char* kArch = "amd64";
#elif defined(__aarch64__)
constexpr const char* kArch = "arm64";
#else
constexpr const char* kArch = "unknown";
#endif

constexpr std::size_t kRequestBodyLogLimit = 2048;
constexpr std::size_t kResponseBodyLogLimit = 4096;

// Text within the limit comes back whole; a 5000-byte answer with limit 4096 logs its first 4096
// bytes plus "...(truncated)".
std::string truncatedForLog(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "...(truncated)";
}

}  // namespace

std::string withoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string userAgentFor(std::string_view version) {
  // Version "1.2.0" on Linux x86-64 gives "tovi-cli/1.2.0 (linux; amd64)".
  return "tovi-cli/" + std::string(version) + " (" + kOS + "; " + kArch + ")";
}

Client Client::newWithTimeout(std::string apiKey, std::chrono::milliseconds timeout) {
  Client c;
  c.apiKey = std::move(apiKey);
  c.timeout = timeout;
  return c;
}

std::string Client::doRequest(std::string_view method, std::string_view path, const Query& query,
                              const std::string* body) const {
  std::string url = baseURL + std::string(path);
  std::string encodedQuery = text::formEncode(query);
  if (!encodedQuery.empty()) url += "?" + encodedQuery;

  // Computed once, so the request body and the response body are logged under the same decision.
  const bool debug = logger && logger->enabled(log::Level::Debug);
  if (logger) {
    if (encodedQuery.empty()) {
      logger->info(">  API request", {{"method", method}, {"url", url}});
    } else {
      logger->info(">  API request", {{"method", method}, {"url", url}, {"query", encodedQuery}});
    }
    if (debug && body != nullptr && !body->empty()) {
      logger->debug(">  request body", {{"body", truncatedForLog(*body, kRequestBodyLogLimit)}});
    }
  }

  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    // libcurl would guess a scheme for an address without one and send the key in the clear.
    const auto scheme = url.find("://");
    const std::string reason = scheme == std::string::npos
                                   ? "missing protocol scheme in " + text::quote(url)
                                   : "unsupported protocol scheme " + text::quote(url.substr(0, scheme));
    errors::throwWrapped("failed to create request", std::make_exception_ptr(errors::Error(reason)));
  }

  HTTPRequest request{std::string(method),
                      url,
                      {{"Authorization", "Bearer " + apiKey},
                       {"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"User-Agent", userAgent}},
                      body,
                      timeout};

  auto started = std::chrono::steady_clock::now();
  HTTPResponse response;
  try {
    response = transport(request);
  } catch (const TransportError& e) {
    if (logger) {
      logger->warn("<  API request failed", {{"method", method},
                                             {"url", url},
                                             {"elapsed", std::chrono::steady_clock::now() - started},
                                             {"error", e.what()}});
    }
    // Only TransportError and ReadError are wrapped here; any other exception from the transport,
    // such as BodyTooLarge, passes through unchanged.
    errors::rethrowWrapped("request failed");
  } catch (const ReadError&) {
    errors::rethrowWrapped("failed to read response");
  }
  // Rounded to the millisecond for the log.
  auto elapsed = text::roundDuration(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1));

  if (logger) {
    // Statuses below 400 log at Info, the rest at Warn.
    auto level = response.status < 400 ? log::Level::Info : log::Level::Warn;
    logger->log(level, "<  API response",
                {{"method", method},
                 {"url", url},
                 {"status", response.status},
                 {"elapsed", elapsed},
                 {"x-request-id", response.requestID}});
    if (debug) logger->debug("<  response body", {{"body", truncatedForLog(response.body, kResponseBodyLogLimit)}});
  }

  if (response.status < 400) {
    // A success can still carry an error object; the final true marks the APIError as in-band.
    std::string inBand = inBandError(response.body);
    if (!inBand.empty()) throw APIError(response.status, std::move(inBand), response.requestID, true);
    return std::move(response.body);
  }
  throw APIError(response.status, errorMessage(response.body), response.requestID, false);
}

std::string Client::get(std::string_view path, const Query& query) const {
  return doRequest("GET", path, query, nullptr);
}

std::string Client::post(std::string_view path, const std::optional<Body>& body) const {
  // Without a body, a null pointer is passed, so nothing is sent. The serialized JSON lives until
  // doRequest returns, which it needs because only its address is passed.
  if (!body) return doRequest("POST", path, {}, nullptr);
  std::string json = body->serialize();
  return doRequest("POST", path, {}, &json);
}

}  // namespace tovi::client
