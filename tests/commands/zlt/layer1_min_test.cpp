// The Layer-1 lower bounds of --layer1-min: reading, checking and merging over a request file.
#include "commands/zlt/layer1_min.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"

namespace tovi::commands::zlt {
namespace {

// A command with --layer1-min declared by its parameter row.
struct FlagCommand {
  // The command needs only a name; the test drives its flags directly rather than parsing a
  // command line.
  cli::Command cmd{"run"};

  // Registers --layer1-min on the command from the shared parameter row, the same declaration real
  // commands use.
  FlagCommand() { cliutil::declareParams(cmd, std::array{kLayer1MinParam}); }

  // As if the user had written --<name> <value>.
  FlagCommand& give(const std::string& name, const std::string& value) {
    // Each call adds one more occurrence of the flag, as repeating it on the command line would.
    cmd.flags().find(name)->set(value);
    return *this;
  }
};

TEST(Layer1MinTest, Collect) {
  struct Case {
    std::vector<std::string> occurrences;
    Layer1Min want;
    std::string error;
  };
  // collectLayer1Min splits each occurrence on commas, skips empty entries and trims spaces around
  // names and scores. Names must exactly match one of the 16 dimensions, so case matters. A later
  // occurrence of the same dimension wins (4 then 9 gives 9). Scores must parse and lie in [1,
  // 10], with NaN rejected. The first bad entry fails the whole call, so a valid entry given
  // alongside it is not returned either.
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
      got = collectLayer1Min(f.cmd);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Labels each failure by its first occurrence, or "none" for the empty case.
    const std::string label = c.occurrences.empty() ? "none" : c.occurrences[0];
    EXPECT_EQ(error, c.error) << label;
    EXPECT_EQ(got, c.want) << label;
  }
}

// applyLayer1Min merges the flag's dimensions into the request file's "layer1_min" object. Named
// keys are replaced, other keys such as "x" are kept, and keys are written sorted. A non-object
// value such as [1, 2] is replaced entirely. With no flag, the file's value is left alone.
TEST(Layer1MinTest, ApplyMergesOverTheRequestFile) {
  struct Case {
    std::string fileValue;  // the body's "layer1_min" JSON, "" for none
    std::string flag;       // "" for not given
    std::string body;
  };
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
    // setRaw stores the JSON text as it stands, the way a value read from a request file would
    // arrive.
    if (!c.fileValue.empty()) body.setRaw("layer1_min", c.fileValue);
    applyLayer1Min(body, f.cmd);
    EXPECT_EQ(body.serialize(), c.body) << c.fileValue << " " << c.flag;
  }
}

}  // namespace
}  // namespace tovi::commands::zlt
