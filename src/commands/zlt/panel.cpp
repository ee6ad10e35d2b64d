/*
 * Holds the helpers every panel leaf uses. zltGet and zltPost build a request under the panel
 * prefix that carries the response language. whenSet returns copies of parameter rows that go out
 * only when the user set them. paramTaskBody applies the set rows to a new body, rejects an empty
 * required row, and then overlays the response language.
 */
#include "commands/zlt/panel.h"

#include <fmt/format.h>

#include "errors/errors.h"

namespace tovi::commands::zlt {

void overlayResponseLanguage(client::Body& body, const task::PanelOptions& panel) {
  // A request file's "response_language" is kept only while the panel's language option is
  // unchanged; a changed option always overwrites it, and with neither, panel.language() supplies
  // the value.
  if (!panel.responseLanguage.changed && body.has("response_language")) return;
  body.set("response_language", std::string_view(panel.language()));
}

Request zltGet(const task::PanelOptions& panel, std::string_view path) {
  // The path is appended as given, so callers escape their own segments (pathArg) before passing
  // them.
  return Request::get(std::string(task::kPanelPrefix) + std::string(path)).set("response_language", panel.language());
}

Request zltPost(const task::PanelOptions& panel, std::string_view path) {
  return Request::post(std::string(task::kPanelPrefix) + std::string(path)).set("response_language", panel.language());
}

std::vector<Param> whenSet(std::initializer_list<Param> rows) {
  std::vector<Param> all;
  // Each row is copied with its send mode set to ifSet; the rows passed in are left as they are.
  for (const Param& row : rows) all.push_back(row.sent(cliutil::Send::ifSet));
  return all;
}

client::Body paramTaskBody(const cli::Command& rows, const task::PanelOptions& panel, std::span<const Param> params,
                           const Param& required) {
  client::Body body;
  cliutil::applyParams(body, rows, params);
  // The value is read from the command, not the body, so an empty value fails whatever the body
  // holds, e.g. "--target is required" for a row whose flag is "target".
  if (cliutil::rowValue<std::string>(rows, required).value.empty()) {
    throw errors::Error(fmt::format("--{} is required", required.flag));
  }
  // Done last, so a "response_language" that a row already put in the body stays unless the
  // panel's language option was changed.
  overlayResponseLanguage(body, panel);
  return body;
}

}  // namespace tovi::commands::zlt
