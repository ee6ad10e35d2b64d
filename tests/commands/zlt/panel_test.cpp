// The response language that panel requests carry: flag, then request file, then "en".
#include "commands/zlt/panel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/execute.h"
#include "commands/zlt/zlt.h"

namespace tovi::commands::zlt {
namespace {

TEST(ResponseLanguageTest, FlagThenFileThenDefault) {
  struct Case {
    std::string flag;  // "" for not given
    std::string fileValue;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"", "", R"({"response_language":"en"})"},     {"", R"("zh")", R"({"response_language":"zh"})"},
      {"", "null", R"({"response_language":null})"}, {"en", R"("zh")", R"({"response_language":"en"})"},
      {"zh", "", R"({"response_language":"zh"})"},
  };
  for (const auto& c : cases) {
    const cliutil::Context context;
    task::PanelOptions panel;
    auto zlt = newZltCommand(context, panel);
    std::ostringstream help;
    zlt->setOut(help);
    std::vector<std::string> words = {"tasks"};
    if (!c.flag.empty()) words.insert(words.end(), {"--response-language", c.flag});
    cli::execute(*zlt, words);  // the group's help: the options are taken all the same
    client::Body body;
    if (!c.fileValue.empty()) body.setRaw("response_language", c.fileValue);
    overlayResponseLanguage(body, panel);
    EXPECT_EQ(body.serialize(), c.body) << c.flag << " " << c.fileValue;
    EXPECT_EQ(panel.language(), c.flag.empty() ? "en" : c.flag);
  }
}

}  // namespace
}  // namespace tovi::commands::zlt
