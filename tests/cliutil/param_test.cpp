// Parameter rows: the rules that decide what goes out, in the body and in the query, and the
// shared number checks.
#include "cliutil/param.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cliutil/checks.h"

namespace tovi::cliutil {
namespace {

using namespace std::chrono_literals;

// The order of the rows matters: kLimitRow and kOffsetRow point at indexes 10 and 11, so inserting
// a row above them changes what they refer to. Rows with an empty wire name go out under their
// flag name, as "sort", "n" and "questions" in the bodies below show.
constexpr auto kRows = std::to_array<Param>({
    textParam("model-tag", "model_tag", "zlt-2606", ""),
    textParam("sort", "", "app_id", "").sent(Send::always),
    textParam("empty", "empty_text", "", ""),
    textParam("chosen", "chosen", "x", "").sent(Send::ifSet),
    intParam("n", "", 40, ""),
    floatParam("real-user-threshold", "real_user_threshold", 7, ""),
    boolParam("auto-ask", "auto_ask", false, ""),
    intListParam("target-tags", "target_tags", ""),
    textListParam("target-genres", "target_genres", ""),
    textArrayParam("questions", "", ""),
    intParam("limit", "limit", 50, ""),
    intParam("offset", "offset", 0, ""),
});
// These refer into kRows by position, not by name.
constexpr const Param& kLimitRow = kRows[10];
constexpr const Param& kOffsetRow = kRows[11];

// A command with the rows declared, as the user would give its flags.
struct FlagCommand {
  // Each FlagCommand builds its own command, so the flags a test sets never leak into another
  // case.
  cli::Command cmd{"run"};

  FlagCommand() { declareParams(cmd, kRows); }

  // find() must name a declared flag. Setting a list flag twice appends, so target-tags "3,5" then
  // "8" gives [3,5,8].
  FlagCommand& give(const std::string& name, const std::string& value) {
    cmd.flags().find(name)->set(value);
    return *this;
  }
  // A fresh Body on each call, so calling body() twice does not merge results.
  std::string body() const {
    client::Body b;
    applyParams(b, cmd, kRows);
    return b.serialize();
  }
  client::Query query() const {
    client::Query q;
    applyParams(q, cmd, kRows);
    return q;
  }
};

TEST(ParamsTest, EachRowByItsRule) {
  // Non-empty texts (defaults included) and forced rows go out; numbers, switches and lists
  // only once the user set them.
  EXPECT_EQ(FlagCommand().body(), R"({"model_tag":"zlt-2606","sort":"app_id"})");
  // Setting model-tag to "" drops it, because an empty text is not sent. "chosen" goes out only
  // because it was set, and "empty", whose default is "", never goes out.
  EXPECT_EQ(FlagCommand().give("chosen", "x").give("model-tag", "").body(), R"({"chosen":"x","sort":"app_id"})");
  // A text list splits on commas ("rpg,4x" becomes two values), while a text array keeps each
  // given value whole, commas included. false is sent for a switch once the user has set it.
  EXPECT_EQ(FlagCommand()
                .give("model-tag", "m<1>")
                .give("n", "25")
                .give("real-user-threshold", "7.5")
                .give("auto-ask", "false")
                .give("target-tags", "3,5")
                .give("target-tags", "8")
                .give("target-genres", "rpg,4x")
                .give("questions", "Why, or why not?")
                .give("questions", "Price?")
                .body(),
            R"({"auto_ask":false,"model_tag":"m\u003c1\u003e","n":25,"questions":["Why, or why not?","Price?"],)"
            R"("real_user_threshold":7.5,"sort":"app_id","target_genres":["rpg","4x"],"target_tags":[3,5,8]})");
}

TEST(ParamsTest, QueryForm) {
  // The query keeps the row order instead of sorting. A list becomes one key with several values,
  // and a switch becomes the text "true".
  EXPECT_EQ(FlagCommand().give("n", "7").give("auto-ask", "true").give("target-tags", "3,5").query(),
            (client::Query{{"model_tag", {"zlt-2606"}},
                           {"sort", {"app_id"}},
                           {"n", {"7"}},
                           {"auto_ask", {"true"}},
                           {"target_tags", {"3", "5"}}}));
}

// ifSet rows ignore their defaults. A row with no flag declared on the command is skipped without
// an error.
TEST(ParamsTest, RowsSentIfSetGoOutOnlyWhenTheUserSetThem) {
  FlagCommand f;
  const auto rows = std::to_array<Param>({
      textParam("model-tag", "model_tag", "zlt-2606", "").sent(Send::ifSet),
      intParam("n", "", 40, ""),
      textParam("not-declared", "", "", "").sent(Send::ifSet),
  });
  client::Body b;
  applyParams(b, f.cmd, rows);
  EXPECT_EQ(b.serialize(), "{}");
  // A value equal to the default is still sent.
  f.give("model-tag", "zlt-2606").give("n", "40");
  // The second applyParams writes into the same body, so this shows what set flags add to an empty
  // result.
  applyParams(b, f.cmd, rows);
  EXPECT_EQ(b.serialize(), R"({"model_tag":"zlt-2606","n":40})");
}

// Both bounds are inclusive: 1 and 200 pass, 0 and 201 fail. Offset has only a lower bound, 0. The
// message quotes the flag, the range and the value given.
TEST(ChecksTest, ApplyToSetFlagsOnly) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> given;
    std::string error;  // "" for none
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"limit", "1"}, {"offset", "0"}}, ""},
      {{{"limit", "200"}}, ""},
      {{{"limit", "0"}}, "--limit must be in [1, 200], got 0"},
      {{{"limit", "201"}}, "--limit must be in [1, 200], got 201"},
      {{{"offset", "-1"}}, "--offset must be >= 0, got -1"},
  };
  for (const auto& c : cases) {
    FlagCommand f;
    for (const auto& [name, value] : c.given) f.give(name, value);
    std::string error;
    try {
      // limit is checked first, so if both values were out of range, the limit message would be
      // the one reported.
      checkIntRange("limit", rowValue<std::int64_t>(f.cmd, kLimitRow), 1, 200);
      checkIntMin("offset", rowValue<std::int64_t>(f.cmd, kOffsetRow), 0);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << (c.given.empty() ? "none" : c.given[0].second);
  }
}

}  // namespace
}  // namespace tovi::cliutil
