// The account endpoint's client, shared by login, the release lookup and the download of a release.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "client/http.h"
#include "cliutil/context.h"

namespace tovi::commands::account {

// The most an answer read into memory may hold: the release record and the login answers are a
// few KiB at most, and the background check, which reads one on every command, must not let an
// endless answer grow the process.
constexpr std::size_t kAccountAnswerLimit = std::size_t{4} << 20;

// Where account requests go, as whom, and how they travel. A value: the background update
// check holds its own copy, so that it shares nothing with the command it runs beside.
struct AccountClient {
  std::string baseURL;  // without trailing "/"
  std::string userAgent;
  client::Transport transport;
  cliutil::AccountTiming timing;

  // The base address followed by the path.
  std::string url(std::string_view path) const;

  // A GET with no key and only the program's User-Agent, with the timing's connect limit and
  // speed floor, so that a dead or trickling server cannot hold the command; no limit on the
  // whole exchange, which must leave room for a large download.
  client::HTTPRequest plainGet(const std::string& url) const;

  // Sends the request and reads its answer into memory, up to kAccountAnswerLimit; a longer
  // one fails with client::BodyTooLarge before any of it is judged.
  client::HTTPResponse readAnswer(client::HTTPRequest request) const;
};

// The context's account endpoint and timing, the program's User-Agent and the context's transport.
AccountClient accountClient(const cliutil::Context& context);

}  // namespace tovi::commands::account
