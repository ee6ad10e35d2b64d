#include "commands/account/account_client.h"

#include <chrono>

#include "client/client.h"

namespace tovi::commands {
namespace {

constexpr std::chrono::milliseconds kConnectTimeout{30000};
constexpr std::chrono::seconds kStallTimeout{60};

}  // namespace

std::string AccountClient::url(std::string_view path) const { return baseURL + std::string(path); }

client::HTTPRequest AccountClient::plainGet(const std::string& url) const {
  client::HTTPRequest request;
  request.method = "GET";
  request.url = url;
  request.headers = {{"User-Agent", userAgent}};
  request.connectTimeout = kConnectTimeout;
  request.stallTimeout = kStallTimeout;
  return request;
}

AccountClient accountClient(const cliutil::Context& context) {
  return {client::withoutTrailingSlashes(context.accountBaseURL), client::userAgentFor(context.version),
          context.transport};
}

}  // namespace tovi::commands
