#include "commands/zlt/panel.h"

#include <ostream>

namespace tovi::zlt {

void groupHelp(cli::Command& cmd, const std::vector<std::string>&) { cmd.out() << cli::helpText(cmd); }

std::string zltResponseLanguage(const cli::Command& cmd) {
  std::string language = cmd.getString("response-language");
  return language.empty() ? "en" : language;
}

void overlayResponseLanguage(client::Body& body, const cli::Command& cmd) {
  if (!cmd.changed("response-language") && body.has("response_language")) return;
  body.set("response_language", std::string_view(zltResponseLanguage(cmd)));
}

}  // namespace tovi::zlt
