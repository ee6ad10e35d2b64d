// Panel request building: setters that send only flags the user set, range checks, --layer1-min.
#include "commands/zlt/request_flags.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "commands/zlt/request_body.h"

namespace tovi::zlt {
namespace {

using namespace std::chrono_literals;

// A command with one flag of each kind the setters read, at non-zero defaults.
struct FlagCommand {
  // Each FlagCommand owns a fresh command, so the flags given in one case never carry over into
  // the next.
  cli::Command cmd{"run"};

  // The defaults are non-zero, so a setter that wrote a value just because it is non-zero or
  // equals the default would put it in the empty-body case. Only a flag the user changed may reach
  // the body.
  FlagCommand() {
    cmd.flags()
        .addText("model-tag", '\0', "zlt-2606", "")
        .addText("sample-mode", '\0', "diversity", "")
        .addInt("n", '\0', 40, "")
        .addFloat("real-user-threshold", '\0', 7, "")
        .addBool("auto-ask", '\0', false, "")
        .addIntList("target-tags", '\0', {}, "")
        .addTextList("target-genres", '\0', {}, "")
        .addTextArray("questions", '\0', {}, "")
        .addInt("limit", '\0', 50, "")
        .addInt("offset", '\0', 0, "")
        .addDuration("poll-interval", '\0', 15s, "");
    // Declares the --layer1-min flag used by the Layer1MinTest cases. Without it,
    // give("layer1-min", ...) would find no flag.
    addLayer1MinFlags(cmd);
  }

  // As if the user had written --<name> <value>.
  FlagCommand& give(const std::string& name, const std::string& value) {
    // find is dereferenced without a check, so the name must be declared in the constructor. A
    // list or array flag given twice appends, which is how target-tags "3,5" and then "8" becomes
    // [3,5,8].
    cmd.flags().find(name)->set(value);
    return *this;
  }

  // The body after every setter has run.
  std::string body() const {
    client::Body b;
    // The two-name form gives the JSON key explicitly. The one-name calls (n, questions) use the
    // flag name itself as the key, as the expected body shows.
    setStr(b, cmd, "model-tag", "model_tag");
    setStr(b, cmd, "sample-mode", "sample_mode");
    setInt(b, cmd, "n");
    setFloat(b, cmd, "real-user-threshold", "real_user_threshold");
    setBool(b, cmd, "auto-ask", "auto_ask");
    setIntSlice(b, cmd, "target-tags", "target_tags");
    setStringSlice(b, cmd, "target-genres", "target_genres");
    setStringArray(b, cmd, "questions");
    // An undeclared flag is skipped without throwing: the empty-body case would fail if it raised
    // or wrote a key.
    setStr(b, cmd, "not-declared");
    return b.serialize();
  }
};

TEST(SettersTest, SendOnlyWhatTheUserSet) {
  EXPECT_EQ(FlagCommand().body(), "{}");
  // A value equal to the default is still sent.
  EXPECT_EQ(FlagCommand().give("sample-mode", "diversity").body(), R"({"sample_mode":"diversity"})");
  // auto-ask=false is still sent because it was set. List flags split their value on commas, while
  // a text-array flag keeps each occurrence whole, commas included ("Why, or why not?").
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
            R"("real_user_threshold":7.5,"target_genres":["rpg","4x"],"target_tags":[3,5,8]})");
}

TEST(SettersTest, SetQueryIf) {
  FlagCommand f;
  client::Query query;
  // Before any flag is set, setQueryIf adds nothing, even for model-tag and n, which have
  // defaults.
  setQueryIf(query, f.cmd, "model-tag", "model_tag");
  setQueryIf(query, f.cmd, "n");
  EXPECT_TRUE(query.empty());
  // auto-ask and poll-interval are queried without a key, so the flag name itself becomes the
  // query key.
  f.give("model-tag", "zlt-2606").give("n", "7").give("auto-ask", "true").give("poll-interval", "90s");
  setQueryIf(query, f.cmd, "model-tag", "model_tag");
  setQueryIf(query, f.cmd, "n");
  setQueryIf(query, f.cmd, "auto-ask");
  setQueryIf(query, f.cmd, "poll-interval");
  // Every value is sent as text, and a duration is normalised: 90s comes out as 1m30s.
  EXPECT_EQ(
      query,
      (client::Query{{"model_tag", {"zlt-2606"}}, {"n", {"7"}}, {"auto-ask", {"true"}}, {"poll-interval", {"1m30s"}}}));
}

TEST(RangeChecksTest, ApplyToSetFlagsOnly) {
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
      // Both bounds are inclusive: 1 and 200 pass, while 0 and 201 fail with a message that shows
      // the range and the given value.
      checkIntRange(f.cmd, "limit", 1, 200);
      checkIntMin(f.cmd, "offset", 0);
      // Like the setters, a check on an undeclared flag raises nothing.
      checkIntMin(f.cmd, "not-declared", 5);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << (c.given.empty() ? "none" : c.given[0].second);
  }
}

TEST(Layer1MinTest, Collect) {
  struct Case {
    std::vector<std::string> occurrences;
    Layer1Min want;
    std::string error;
  };
  // Occurrences merge and a later score for the same dimension wins (4 then 9 gives 9). Spaces
  // around '=' and empty comma entries are dropped. Dimension names are matched case-sensitively.
  // One bad entry fails the whole collection, even when a later occurrence is valid. NaN fails the
  // [1, 10] check and is printed as NaN.
  const std::vector<Case> cases = {
      {{}, {}, ""},
      {{"narrative_appreciation=7, challenge_seeking = 6"},
       {{"narrative_appreciation", 7}, {"challenge_seeking", 6}},
       ""},
      {{"social_orientation=4", "social_orientation=9"}, {{"social_orientation", 9}}, ""},
      {{"mastery_orientation=1,  ,technical_sensitivity=10"},
       {{"mastery_orientation", 1}, {"technical_sensitivity", 10}},
       ""},
      {{"a=1", "narrative_appreciation=7"},
       {},
       R"(invalid --layer1-min dimension "a" (not one of the 16 Layer-1 dims))"},
      {{"Narrative_Appreciation=7"},
       {},
       R"(invalid --layer1-min dimension "Narrative_Appreciation" (not one of the 16 Layer-1 dims))"},
      {{"sandbox_freedom"}, {}, R"(invalid --layer1-min entry "sandbox_freedom": want dim=score)"},
      {{"sandbox_freedom=high"},
       {},
       R"(invalid --layer1-min score for "sandbox_freedom": parsing "high": invalid syntax)"},
      {{"sandbox_freedom=0.99"},
       {},
       R"(invalid --layer1-min score for "sandbox_freedom": must be in [1, 10], got 0.99)"},
      {{"sandbox_freedom=10.5"},
       {},
       R"(invalid --layer1-min score for "sandbox_freedom": must be in [1, 10], got 10.5)"},
      {{"sandbox_freedom=nan"}, {}, R"(invalid --layer1-min score for "sandbox_freedom": must be in [1, 10], got NaN)"},
  };
  for (const auto& c : cases) {
    FlagCommand f;
    for (const auto& occurrence : c.occurrences) f.give("layer1-min", occurrence);
    Layer1Min got;
    std::string error;
    try {
      // When this throws, got keeps its empty default, which is why every failing case expects {}.
      got = collectLayer1Min(f.cmd);
    } catch (const std::exception& e) {
      error = e.what();
    }
    const std::string label = c.occurrences.empty() ? "none" : c.occurrences[0];
    EXPECT_EQ(error, c.error) << label;
    EXPECT_EQ(got, c.want) << label;
  }
}

TEST(Layer1MinTest, ApplyMergesOverTheRequestFile) {
  struct Case {
    std::string fileValue;  // the body's "layer1_min" JSON, "" for none
    std::string flag;       // "" for not given
    std::string body;
  };
  // Flag entries are written into the file's layer1_min object: a same-named key is overwritten (4
  // becomes 9.5) and other keys such as "x" are kept. A value that is not an object, like [1, 2],
  // is replaced outright. With no flag, the file value goes out re-serialized.
  const std::vector<Case> cases = {
      {R"({"social_orientation": 4})", "", R"({"layer1_min":{"social_orientation":4}})"},
      {R"({"social_orientation": 4})", "narrative_appreciation=7",
       R"({"layer1_min":{"narrative_appreciation":7,"social_orientation":4}})"},
      {R"({"social_orientation": 4, "x": "kept"})", "social_orientation=9.5",
       R"({"layer1_min":{"social_orientation":9.5,"x":"kept"}})"},
      {"[1, 2]", "narrative_appreciation=7", R"({"layer1_min":{"narrative_appreciation":7}})"},
      {"", "narrative_appreciation=7", R"({"layer1_min":{"narrative_appreciation":7}})"},
  };
  for (const auto& c : cases) {
    FlagCommand f;
    if (!c.flag.empty()) f.give("layer1-min", c.flag);
    client::Body body;
    // setRaw stores the JSON text as given, standing for a field read from a request file.
    if (!c.fileValue.empty()) body.setRaw("layer1_min", c.fileValue);
    applyLayer1Min(body, f.cmd);
    EXPECT_EQ(body.serialize(), c.body) << c.fileValue << " " << c.flag;
  }
}

}  // namespace
}  // namespace tovi::zlt
