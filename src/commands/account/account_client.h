// The account endpoint's client, shared by login, the release lookup and the download of a release.
#pragma once

#include <string>
#include <string_view>

#include "client/http.h"
#include "cliutil/context.h"

namespace tovi::commands {

// Where account requests go, as whom, and how they travel. A value: the background update
// check holds its own copy, so that it shares nothing with the command it runs beside.
struct AccountClient {
  std::string baseURL;  // without trailing "/"
  std::string userAgent;
  client::Transport transport;

  // The base address followed by the path.
  std::string url(std::string_view path) const;

  // A GET with no key and only the program's User-Agent, with connect and stall limits so that
  // a dead server cannot hold the command; no cap on the whole exchange, which must leave room
  // for a large download.
  client::HTTPRequest plainGet(const std::string& url) const;
};

// The context's account endpoint, the program's User-Agent and the context's transport.
AccountClient accountClient(const cliutil::Context& context);

}  // namespace tovi::commands
