#include "commands/zlt/panel.h"

#include <fmt/format.h>

#include "errors/errors.h"

namespace tovi::zlt {

std::string zltResponseLanguage(const cli::Command& cmd) {
  std::string language = cmd.getString("response-language");
  return language.empty() ? "en" : language;
}

void overlayResponseLanguage(client::Body& body, const cli::Command& cmd) {
  if (!cmd.changed("response-language") && body.has("response_language")) return;
  body.set("response_language", std::string_view(zltResponseLanguage(cmd)));
}

Request zltGet(const cli::Command& cmd, std::string_view path) {
  return Request::get(std::string(kPanelPrefix) + std::string(path)).set("response_language", zltResponseLanguage(cmd));
}

Request zltPost(const cli::Command& cmd, std::string_view path) {
  return Request::post(std::string(kPanelPrefix) + std::string(path))
      .set("response_language", zltResponseLanguage(cmd));
}

std::vector<Param> whenSet(std::initializer_list<Param> rows) {
  std::vector<Param> all;
  for (const Param& row : rows) all.push_back(row.sent(cliutil::Send::ifSet));
  return all;
}

client::Body paramTaskBody(const cli::Command& cmd, std::span<const Param> params, std::string_view required) {
  client::Body body;
  cliutil::applyParams(body, cmd, params);
  if (cmd.getString(required).empty()) throw errors::Error(fmt::format("--{} is required", required));
  overlayResponseLanguage(body, cmd);
  return body;
}

}  // namespace tovi::zlt
