// Dispatch: the order of help, version, argument checks, hooks, required flags and run,
// and the error texts of every step.
#include <gtest/gtest.h>

#include "cli/args.h"
#include "cli/execute.h"
#include "cli/help.h"
#include "cli/test_tree.h"
#include "errors/errors.h"
#include "support/case_name.h"

namespace tovi::cli {
namespace {

using Words = std::vector<std::string>;
using Log = std::vector<std::string>;

// The words after the program name, and the exact error text tree.run must return.
struct ErrorCase {
  Words words;
  std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << tovi::testing::shownWords(c.words); }

class ExecuteErrors : public ::testing::TestWithParam<ErrorCase> {};

// tree.run returns the error as text; out must stay empty, so the layer prints no error or usage
// itself.
TEST_P(ExecuteErrors, FailsWithTheText) {
  testing::TestTree tree;
  EXPECT_EQ(tree.run(GetParam().words), GetParam().message);
  EXPECT_EQ(tree.out.str(), "") << "the layer prints no error or usage";
}

// Lookup errors: close misspellings get a Did you mean line, hidden gen-doc gets none, and an
// unknown command wins over a later unknown flag; after --, bogus is still taken as a command
// word.
INSTANTIATE_TEST_SUITE_P(
    Lookup, ExecuteErrors,
    ::testing::Values(ErrorCase{{"bogus"}, "unknown command \"bogus\" for \"tovi-cli\""},
                      ErrorCase{{"aps"}, "unknown command \"aps\" for \"tovi-cli\"\n\nDid you mean this?\n\tapps"},
                      ErrorCase{{"pro"}, "unknown command \"pro\" for \"tovi-cli\"\n\nDid you mean this?\n\tprofile"},
                      ErrorCase{{"hel"}, "unknown command \"hel\" for \"tovi-cli\"\n\nDid you mean this?\n\thelp"},
                      // Hidden commands are never suggested.
                      ErrorCase{{"gen-doc"}, "unknown command \"gen-doc\" for \"tovi-cli\""},
                      // The command error comes before flag errors.
                      ErrorCase{{"-o", "json", "bogus", "--nope"}, "unknown command \"bogus\" for \"tovi-cli\""},
                      ErrorCase{{"--", "bogus"}, "unknown command \"bogus\" for \"tovi-cli\""},
                      ErrorCase{{"apps", "foo"}, "unknown command \"foo\" for \"tovi-cli apps\""}));

// Flag parse errors: in -rxz the r flag is consumed, so the message names the rest, -xz; --version
// exists only on the root; 9223372036854775808 is INT64_MAX plus one and so out of range; a flag's
// label shows its shorthand when it has one, as in -n, --limit.
INSTANTIATE_TEST_SUITE_P(
    Flags, ExecuteErrors,
    ::testing::Values(
        ErrorCase{{"--bogus"}, "unknown flag: --bogus"},
        ErrorCase{{"apps", "list", "--bogus=1"}, "unknown flag: --bogus"},
        ErrorCase{{"apps", "list", "-x"}, "unknown shorthand flag: 'x' in -x"},
        ErrorCase{{"apps", "list", "-rxz"}, "unknown shorthand flag: 'x' in -xz"},
        ErrorCase{{"apps", "--version"}, "unknown flag: --version"},
        ErrorCase{{"apps", "list", "--limit"}, "flag needs an argument: --limit"},
        ErrorCase{{"apps", "list", "-n"}, "flag needs an argument: 'n' in -n"},
        ErrorCase{{"apps", "list", "-rn"}, "flag needs an argument: 'n' in -n"},
        ErrorCase{{"apps", "list", "--limit", "abc"},
                  "invalid argument \"abc\" for \"-n, --limit\" flag: parsing \"abc\": invalid syntax"},
        ErrorCase{{"apps", "list", "-n9223372036854775808"},
                  "invalid argument \"9223372036854775808\" for \"-n, --limit\" flag: parsing \"9223372036854775808\": "
                  "value out of range"},
        ErrorCase{{"apps", "list", "--page=1.5"},
                  "invalid argument \"1.5\" for \"--page\" flag: parsing \"1.5\": invalid syntax"},
        ErrorCase{{"apps", "list", "--ratio", "x"},
                  "invalid argument \"x\" for \"--ratio\" flag: parsing \"x\": invalid syntax"},
        ErrorCase{{"apps", "list", "--timeout", "5"},
                  "invalid argument \"5\" for \"--timeout\" flag: missing unit in duration \"5\""},
        ErrorCase{{"apps", "list", "--released=maybe"},
                  "invalid argument \"maybe\" for \"-r, --released\" flag: parsing \"maybe\": invalid syntax"},
        ErrorCase{{"apps", "list", "--ids", ""},
                  "invalid argument \"\" for \"--ids\" flag: parsing \"\": invalid syntax"},
        ErrorCase{{"apps", "list", "--tags", "a\"b"},
                  "invalid argument \"a\\\"b\" for \"--tags\" flag: parse error on line 1, column 2: bare \" in "
                  "non-quoted field"},
        ErrorCase{{"apps", "list", "--tags", "\"ab"},
                  "invalid argument \"\\\"ab\" for \"--tags\" flag: parse error on line 1, column 4: extraneous or "
                  "missing \" in quoted-field"},
        ErrorCase{{"apps", "list", "--ids", "1,x"},
                  "invalid argument \"1,x\" for \"--ids\" flag: parsing \"x\": invalid syntax"},
        ErrorCase{{"apps", "list", "--verbose=lots"},
                  "invalid argument \"lots\" for \"-v, --verbose\" flag: parsing \"lots\": invalid syntax"}));

// Missing required flags are listed together in name order, and an extra word for a command that
// takes no arguments reads as an unknown command; the -o xml error comes from a hook, as the order
// cases show.
INSTANTIATE_TEST_SUITE_P(
    ArgsAndRequired, ExecuteErrors,
    ::testing::Values(ErrorCase{{"apps", "get"}, "accepts 1 arg(s), received 0"},
                      ErrorCase{{"apps", "get", "1", "2"}, "accepts 1 arg(s), received 2"},
                      ErrorCase{{"apps", "list", "extra"}, "unknown command \"extra\" for \"tovi-cli apps list\""},
                      ErrorCase{{"apps", "list"}, "required flag(s) \"end\", \"start\" not set"},
                      ErrorCase{{"apps", "list", "--start", "s"}, "required flag(s) \"end\" not set"},
                      ErrorCase{{"apps", "list", "-o", "xml"}, "invalid --output \"xml\""}));

// One ArgsCheck, called directly on a bare command named get with a number of placeholder
// arguments.
struct ArgsCase {
  const char* name;
  ArgsCheck check;
  int given;
  std::string message;  // "" when accepted
};

void PrintTo(const ArgsCase& c, std::ostream* out) { *out << c.name << " given " << c.given; }

class ArgsChecks : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ArgsChecks, CountArguments) {
  const ArgsCase& c = GetParam();
  const Command command("get");
  // given copies of x, so noArgs reports the first of them as the unknown command.
  const std::vector<std::string> args(static_cast<size_t>(c.given), "x");
  try {
    // Reaching the next line means the check accepted, which is right only when no message is
    // expected.
    c.check(command, args);
    EXPECT_EQ(c.message, "");
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ArgsChecks,
                         ::testing::Values(ArgsCase{"noArgs", noArgs(), 0, ""},
                                           ArgsCase{"noArgs", noArgs(), 1, "unknown command \"x\" for \"get\""},
                                           ArgsCase{"exactArgs(2)", exactArgs(2), 2, ""},
                                           ArgsCase{"exactArgs(2)", exactArgs(2), 3, "accepts 2 arg(s), received 3"},
                                           ArgsCase{"maximumNArgs(1)", maximumNArgs(1), 1, ""},
                                           ArgsCase{"maximumNArgs(1)", maximumNArgs(1), 2,
                                                    "accepts at most 1 arg(s), received 2"}));

// A run's expected error, its hook and handler log in order, and the printed output.
struct OrderCase {
  std::string name;
  Words words;
  std::string error;
  Log log;
  std::string out;  // "help of <path>", the version line, or ""
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class HandlingOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(HandlingOrder, RunsTheSteps) {
  const OrderCase& c = GetParam();
  testing::TestTree tree;
  EXPECT_EQ(tree.run(c.words), c.error);
  EXPECT_EQ(tree.log, c.log);
  std::string expectedOut = c.out;
  // An out of help of followed by names becomes helpText of the command reached by those names;
  // help of alone names the root, since the path is empty.
  if (c.out.starts_with("help of")) {
    Words path;
    std::istringstream names(c.out.substr(std::string("help of").size()));
    for (std::string name; names >> name;) path.push_back(name);
    expectedOut = helpText(tree.find(path));
  }
  EXPECT_EQ(tree.out.str(), expectedOut);
}

// Traced order: argument counts are checked before any hook (ArgsBeforeHooks logs nothing), hooks
// run root first then the group's, required flags and output checks come after hooks, and --help
// or --version skip hooks entirely; a command without a run handler prints its help and ignores
// extra words, while --help=false runs normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlingOrder,
    ::testing::Values(
        OrderCase{"HooksRootFirst", {"zlt", "ask"}, "", {"root-hook", "zlt-hook", "run:ask"}, ""},
        OrderCase{"HooksAlsoForTheHelpCommand", {"help", "apps"}, "", {"root-hook"}, "help of apps"},
        OrderCase{"HelpCommandBelowAGroup", {"help", "apps", "get"}, "", {"root-hook"}, "help of apps get"},
        OrderCase{"HelpCommandBare", {"help"}, "", {"root-hook"}, "help of"},
        OrderCase{
            "RequiredAfterHooks", {"apps", "list"}, "required flag(s) \"end\", \"start\" not set", {"root-hook"}, ""},
        OrderCase{"HookErrorEndsTheRun", {"apps", "list", "-o", "xml"}, "invalid --output \"xml\"", {"root-hook"}, ""},
        OrderCase{"ArgsBeforeHooks", {"apps", "get"}, "accepts 1 arg(s), received 0", {}, ""},
        OrderCase{"NoRunHandlerPrintsHelp", {"profile"}, "", {}, "help of profile"},
        OrderCase{"NoRunHandlerIgnoresExtraWords", {"profile", "whatever", "else"}, "", {}, "help of profile"},
        OrderCase{"RootBarePrintsHelp", {}, "", {}, "help of"},
        OrderCase{"HelpFlagSkipsHooksAndRequired", {"apps", "list", "--help"}, "", {}, "help of apps list"},
        OrderCase{"ShortHelpFlag", {"apps", "-h", "get"}, "", {}, "help of apps get"},
        OrderCase{"HelpFlagFalse", {"zlt", "ask", "--help=false"}, "", {"root-hook", "zlt-hook", "run:ask"}, ""},
        OrderCase{"VersionSkipsHooks", {"--version"}, "", {}, "tovi-cli version v1.3.13\n"},
        OrderCase{"GroupRunHandler", {"apps"}, "", {"root-hook"}, "help of apps"}));

// A root with no subcommands gets no default commands added, so its command list stays empty and
// every word reaches its run handler as an argument.
TEST(Execute, RootWithoutSubcommandsGetsNoDefaultCommands) {
  Command root("solo", "Alone");
  std::vector<std::string> seen;
  root.run = [&](Command&, const std::vector<std::string>& args) { seen = args; };
  execute(root, {"a", "b"});
  EXPECT_TRUE(root.commands().empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace tovi::cli
