// The generated help and its flag lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "cli/default_commands.h"
#include "cli/help.h"
#include "cli/test_tree.h"
#include "cli/usage.h"
#include "support/same_text.h"

namespace tovi::cli {
namespace {

// `addDefaultCommands` supplies help and completion. Groups are listed in `addGroup` order under
// their titles, and commands without a groupID follow under "Additional Commands:" sorted by name.
// Hidden gen-docs is left out. `--version` appears because root has a version, and `-h` is added
// for every command. Flag lines are sorted by long name and share one aligned help column.
TEST(HelpText, RootListsGroupsInOrderThenTheOthers) {
  testing::TestTree tree;
  addDefaultCommands(*tree.root);
  EXPECT_SAME_TEXT(helpText(*tree.root),
                   "Root long help.\n"
                   "\n"
                   "Usage:\n"
                   "  tovi-cli [command]\n"
                   "\n"
                   "Quillmere:\n"
                   "  apps        Steam game data queries\n"
                   "\n"
                   "Configuration:\n"
                   "  profile     Manage API connection profiles\n"
                   "\n"
                   "Additional Commands:\n"
                   "  completion  Generate the autocompletion script for the specified shell\n"
                   "  help        Help about any command\n"
                   "  zlt         Research panel\n"
                   "\n"
                   "Flags:\n"
                   "  -h, --help             help for tovi-cli\n"
                   "  -o, --output string    Output format: table, json, yaml (default \"table\")\n"
                   "  -p, --profile string   Profile name\n"
                   "  -v, --verbose count    Verbose output\n"
                   "      --version          version for tovi-cli\n"
                   "\n"
                   "Use \"tovi-cli [command] --help\" for more information about a command.\n");
}

// The Use line gets " [flags]" appended, aliases list the name first, and the example is printed
// as given. Get's own flags go under Flags and root's persistent ones under Global Flags, each
// section aligned on its own.
TEST(HelpText, LeafShowsUseLineAliasesExamplesAndGlobalFlags) {
  testing::TestTree tree;
  EXPECT_SAME_TEXT(helpText(tree.find({"apps", "get"})),
                   "Get game details\n"
                   "\n"
                   "Usage:\n"
                   "  tovi-cli apps get <appid> [flags]\n"
                   "\n"
                   "Aliases:\n"
                   "  get, show\n"
                   "\n"
                   "Examples:\n"
                   "  tovi-cli apps get 730\n"
                   "\n"
                   "Flags:\n"
                   "  -h, --help          help for get\n"
                   "  -l, --lang string   Language (default \"English\")\n"
                   "\n"
                   "Global Flags:\n"
                   "  -o, --output string    Output format: table, json, yaml (default \"table\")\n"
                   "  -p, --profile string   Profile name\n"
                   "  -v, --verbose count    Verbose output\n");
}

// apps has both a run handler and children, so it shows the `[flags]` and `[command]` usage lines.
// Only the start and end are checked because the middle depends on the flag list.
TEST(HelpText, RunnableGroupShowsBothUsageLinesAndAvailableCommands) {
  testing::TestTree tree;
  const std::string help = helpText(tree.find({"apps"}));
  EXPECT_TRUE(
      help.starts_with("Query Steam game details.\n\nUsage:\n  tovi-cli apps [flags]\n  tovi-cli apps [command]\n\n"
                       "Available Commands:\n  get         Get game details\n  list        List games\n\n"))
      << help;
  EXPECT_TRUE(help.ends_with("\n\nUse \"tovi-cli apps [command] --help\" for more information about a command.\n"))
      << help;
}

// ask's local `--output` hides root's `--output` from Global Flags. zlt's persistent `--lang` is
// listed there next to root's flags, in the same name order as the others.
TEST(HelpText, ShadowedFlagIsNotListedAsGlobal) {
  testing::TestTree tree;
  const std::string help = helpText(tree.find({"zlt", "ask"}));
  EXPECT_NE(
      help.find("Flags:\n  -h, --help            help for ask\n      --output string   Where to write the answer"
                " (default \"json\")\n\nGlobal Flags:\n      --lang string      Response language (default \"en\")\n"
                "  -p, --profile string   Profile name\n  -v, --verbose count    Verbose output\n"),
      std::string::npos)
      << help;
}

using DeclareFlags = std::function<void(FlagSet&)>;

// `name` only labels a failing case; `declare` adds flags to a fresh set, and `line` is the
// expected usage text.
struct LineCase {
  std::string name;
  DeclareFlags declare;
  std::string line;
};

// The flag lines of the flags that a child inherits, which help lists without built-in ones.
std::string inheritedLines(const DeclareFlags& declare) {
  // A bare root has no version or groups, and the child is only attached, so the result holds just
  // the lines of the flags that `declare` adds.
  Command root("root");
  declare(root.persistentFlags());
  const Command& child = root.addCommand(std::make_unique<Command>("child"));
  return inheritedFlagUsages(child);
}

// Kinds print as string, int, float64, duration, count, strings, int64Slice and stringArray, and a
// bool prints none. A default is shown only when it is not empty, false or zero: the empty text,
// false bool, count and empty array show none, and 90 seconds shows as "1m30s".
TEST(FlagUsages, KindsAndDefaults) {
  std::vector<LineCase> cases;
  const auto add = [&](std::string name, DeclareFlags declare, std::string line) {
    cases.push_back({std::move(name), std::move(declare), std::move(line)});
  };
  add(
      "text", [](FlagSet& f) { f.addText("output", 'o', "table", "Format"); },
      "  -o, --output string   Format (default \"table\")\n");
  add(
      "emptyText", [](FlagSet& f) { f.addText("profile", '\0', "", "Profile"); }, "      --profile string   Profile\n");
  add(
      "bool", [](FlagSet& f) { f.addBool("released", 'r', false, "Released"); }, "  -r, --released   Released\n");
  add(
      "boolTrue", [](FlagSet& f) { f.addBool("color", '\0', true, "Color"); },
      "      --color   Color (default true)\n");
  add(
      "int", [](FlagSet& f) { f.addInt("limit", '\0', 20, "Rows"); }, "      --limit int   Rows (default 20)\n");
  add(
      "float", [](FlagSet& f) { f.addFloat("ratio", '\0', 0.5, "Share"); },
      "      --ratio float64   Share (default 0.5)\n");
  add(
      "duration", [](FlagSet& f) { f.addDuration("wait", '\0', std::chrono::seconds(90), "Wait"); },
      "      --wait duration   Wait (default 1m30s)\n");
  add(
      "count", [](FlagSet& f) { f.addCount("verbose", 'v', "Verbose"); }, "  -v, --verbose count   Verbose\n");
  add(
      "textList",
      [](FlagSet& f) {
        f.addTextList("tags", '\0', {"a", "b"}, "Tags");
      },
      "      --tags strings   Tags (default [a,b])\n");
  add(
      "intList",
      [](FlagSet& f) {
        f.addIntList("ids", '\0', {1, 2}, "IDs");
      },
      "      --ids int64Slice   IDs (default [1,2])\n");
  add(
      "textArray", [](FlagSet& f) { f.addTextArray("header", 'H', {}, "Header"); },
      "  -H, --header stringArray   Header\n");
  // A second help line is indented to the help column: "--x" plus three spaces puts "One" at
  // column 12, so "Two" follows 12 spaces.
  add(
      "multiLine", [](FlagSet& f) { f.addBool("x", '\0', false, "One\nTwo"); }, "      --x   One\n            Two\n");
  // A loop over cases instead of a parameterized suite; the streamed name tells which case failed.
  for (const LineCase& c : cases) EXPECT_EQ(inheritedLines(c.declare), c.line) << c.name;
}

// Lines come out in long-name order whatever the declaration order. The help column follows the
// widest usage, "-z, --zeta string", so "--a" is padded to meet it. `addText` returns the set,
// which allows the chained `addBool`.
TEST(FlagUsages, AlignsUsagesAndSortsByName) {
  EXPECT_EQ(
      inheritedLines([](FlagSet& flags) { flags.addText("zeta", 'z', "", "Last").addBool("a", '\0', false, "First"); }),
      "      --a             First\n"
      "  -z, --zeta string   Last\n");
}

}  // namespace
}  // namespace tovi::cli
