// The response language that panel requests carry: flag, then request file, then "en".
#include "commands/zlt/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/zlt/zlt.h"

namespace tovi::zlt {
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
    auto zlt = newZltCommand(context);
    const cli::Command& tasks = *zlt->findCommand("tasks");
    if (!c.flag.empty()) zlt->persistentFlags().find("response-language")->set(c.flag);
    client::Body body;
    if (!c.fileValue.empty()) body.setRaw("response_language", c.fileValue);
    overlayResponseLanguage(body, tasks);
    EXPECT_EQ(body.serialize(), c.body) << c.flag << " " << c.fileValue;
    EXPECT_EQ(zltResponseLanguage(tasks), c.flag.empty() ? "en" : c.flag);
  }
}

}  // namespace
}  // namespace tovi::zlt
