/*
 * Builds the account endpoint's client from the context, and makes its plain GET requests and
 * capped answer reads, all sent through the context's transport.
 */
#include "commands/account/account_client.h"

#include "client/client.h"

namespace tovi::commands::account {

std::string AccountClient::url(std::string_view path) const { return baseURL + std::string(path); }

client::HTTPRequest AccountClient::plainGet(const std::string& url) const {
  client::HTTPRequest request;
  request.method = "GET";
  request.url = url;
  request.headers = {{"User-Agent", userAgent}};
  request.connectTimeout = timing.connect;
  request.speedFloor = timing.speedFloor;
  return request;
}

client::HTTPResponse AccountClient::readAnswer(client::HTTPRequest request) const {
  // The request arrives by value, so the cap is set on this copy only; a plainGet result that the
  // caller keeps, e.g. for a download, stays uncapped.
  request.bodyLimit = kAccountAnswerLimit;
  return transport(request);
}

AccountClient accountClient(const cliutil::Context& context) {
  // The transport and timing are copied into the value, so the client holds no reference to the
  // context.
  return {client::withoutTrailingSlashes(context.accountBaseURL), client::userAgentFor(context.version),
          context.transport, context.accountTiming};
}

}  // namespace tovi::commands::account
