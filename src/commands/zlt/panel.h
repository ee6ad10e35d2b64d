// What every panel command shares: the request prefix, the response language, group help
// and the typed request-and-print wrappers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "client/typed.h"
#include "cliutil/client_factory.h"
#include "cliutil/print.h"
#include "commands/zlt/request_body.h"

namespace tovi::zlt {

inline constexpr std::string_view kPanelPrefix = "/api/v1/zlt";

// The run handler of the panel's group commands: their help on standard output.
void groupHelp(cli::Command& cmd, const std::vector<std::string>& args);

// The --response-language value; "en" when it is empty.
std::string zltResponseLanguage(const cli::Command& cmd);

// Puts "response_language" into a body, unless the user left the flag alone and the body
// (from a request file) has one already: flag, then file, then "en".
void overlayResponseLanguage(client::Body& body, const cli::Command& cmd);

// GET kPanelPrefix + path, decoded into R and printed; errors pass through unchanged.
template <class R>
void zltGetT(const cli::Command& cmd, std::string_view path, const client::Query& query = {}) {
  const client::Client c = cliutil::getClientWithTimeout(cmd, cliutil::kDefaultTimeout);
  cliutil::print(client::get<R>(c, std::string(kPanelPrefix) + std::string(path), query), cmd);
}

// POST kPanelPrefix + path with the body, decoded into R and printed; errors pass through unchanged.
template <class R>
void zltPostT(const cli::Command& cmd, std::string_view path, const client::Body& body) {
  const client::Client c = cliutil::getClientWithTimeout(cmd, cliutil::kDefaultTimeout);
  cliutil::print(client::post<R>(c, std::string(kPanelPrefix) + std::string(path), body), cmd);
}

}  // namespace tovi::zlt
