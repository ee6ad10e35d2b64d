// Declared commands: built only when the words reach them or every child is listed, found by
// name and alias, in their place among the others.
#include <gtest/gtest.h>

#include <stdexcept>

#include "cli/test_tree.h"
#include "support/case_name.h"

namespace tovi::cli {
namespace {

using Words = std::vector<std::string>;

// Collects names in the given order, so the comparisons also check attachment order.
std::vector<std::string> names(const std::vector<Command*>& commands) {
  std::vector<std::string> out;
  for (const Command* command : commands) out.push_back(command->name());
  return out;
}

struct BuildCase {
  std::string name;
  Words words;
  Words built;  // the root's children built after the run, in the order of attachment
};

void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.name; }

class BuiltChildren : public ::testing::TestWithParam<BuildCase> {};

// The run's result is ignored: cases like "bogus" fail, and only which children got built matters.
TEST_P(BuiltChildren, AreThoseTheRunNeeded) {
  testing::TestTree tree;
  tree.run(GetParam().words);
  EXPECT_EQ(names(tree.root->builtCommands()), GetParam().built);
}

// The order expected when a run has to build every child, which is the order the children were
// attached.
const Words kEveryChild = {"apps", "profile", "zlt", "gen-docs", "help", "completion", "__complete"};

// apps and gen-docs are built as soon as the tree is made, so they appear in every case; profile
// and zlt appear only when reached. In "FlagValueBeforeTheName", "zlt" is taken as the value of
// `-o`, so profile is built and zlt is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltChildren,
    ::testing::Values(BuildCase{"Version", {"--version"}, {"apps", "gen-docs"}},
                      BuildCase{"OneLeaf", {"zlt", "ask"}, {"apps", "zlt", "gen-docs"}},
                      BuildCase{
                          "FlagValueBeforeTheName", {"-o", "zlt", "profile", "list"}, {"apps", "profile", "gen-docs"}},
                      BuildCase{"HelpOfOneCommand", {"help", "zlt"}, {"apps", "zlt", "gen-docs", "help"}},
                      BuildCase{"ShellScript", {"completion", "bash"}, {"apps", "gen-docs", "completion"}},
                      BuildCase{"RootHelp", {"--help"}, kEveryChild},
                      BuildCase{"UnknownCommandSuggestions", {"bogus"}, kEveryChild},
                      BuildCase{"CompletionOfTheFirstWord", {"__complete", ""}, kEveryChild}));

// `builds` counts factory calls. An unknown name builds nothing. The alias triggers the one build,
// and a lookup by name then returns the same pointer without a second build. The built command
// takes the declared slot between "first" and "last".
TEST(LazyCommand, FoundByNameOrAliasBuiltOnceInItsPlace) {
  Command root("tool");
  int builds = 0;
  root.addCommand(std::make_unique<Command>("first"));
  root.addLazyCommand("list", {"ls"}, [&builds] {
    ++builds;
    auto list = std::make_unique<Command>("list");
    list->aliases = {"ls"};
    return list;
  });
  root.addCommand(std::make_unique<Command>("last"));

  EXPECT_EQ(root.findCommand("nope"), nullptr);
  EXPECT_EQ(builds, 0);
  Command* list = root.findCommand("ls");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parent(), &root);
  EXPECT_EQ(list->commandPath(), "tool list");
  EXPECT_EQ(root.findCommand("list"), list);
  EXPECT_EQ(builds, 1);

  std::vector<Command*> all;
  for (const auto& child : root.commands()) all.push_back(child.get());
  EXPECT_EQ(names(all), (Words{"first", "list", "last"}));
}

struct Mismatch {
  std::string builtName;
  Words builtAliases;
};

void PrintTo(const Mismatch& c, std::ostream* out) {
  *out << c.builtName << " aliased " << tovi::testing::shownWords(c.builtAliases);
}

class DeclarationMismatch : public ::testing::TestWithParam<Mismatch> {};

// The built command must match the declaration exactly. A different name, a missing alias and an
// extra alias each make the first lookup throw `std::logic_error`.
TEST_P(DeclarationMismatch, IsRefusedWhenBuilt) {
  Command root("tool");
  root.addLazyCommand("list", {"ls"}, [] {
    auto built = std::make_unique<Command>(GetParam().builtName);
    built->aliases = GetParam().builtAliases;
    return built;
  });
  EXPECT_THROW(root.findCommand("list"), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeclarationMismatch,
                         ::testing::Values(Mismatch{"lists", {"ls"}}, Mismatch{"list", {}},
                                           Mismatch{"list", {"ls", "l"}}));

}  // namespace
}  // namespace tovi::cli
