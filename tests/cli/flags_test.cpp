// Flag syntaxes and kinds, set tracking, shadowing of inherited flags.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/duration.h"
#include "cli/test_tree.h"
#include "errors/errors.h"
#include "support/case_name.h"
#include "text/duration.h"

namespace tovi::cli {
namespace {

// The value of a flag of the command that ran, as one comparable text.
std::string shown(const Command& command, const std::string& name) {
  // `lookupFlag` gives the flag itself, not a typed getter, so one helper can read any flag kind.
  const Flag* flag = command.lookupFlag(name);
  // The flag's value is a variant, and each overload turns one alternative into text, so every
  // case can compare against a single string.
  struct Visitor {
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    // fmt's `{}` prints the shortest form that reads back exactly, so `--ratio=1e3` shows as
    // "1000" and 0.5 as "0.5".
    std::string operator()(double v) const { return fmt::format("{}", v); }
    // Durations use the same formatter as the help text: the 30 second default shows as "30s",
    // 1m30s stays "1m30s" and zero shows as "0s".
    std::string operator()(std::chrono::nanoseconds v) const { return text::formatDuration(v); }
    // List items are joined with "\|" rather than commas, so an item that holds a comma stays
    // visible: {"a,b","c"} shows as "a,b\|c", and an empty list shows as "".
    std::string operator()(const std::vector<std::string>& v) const { return fmt::format("{}", fmt::join(v, "|")); }
    std::string operator()(const std::vector<int64_t>& v) const { return fmt::format("{}", fmt::join(v, "|")); }
  };
  // `std::visit` picks the overload for whatever alternative the flag holds; an alternative
  // without an overload would not compile.
  return std::visit(Visitor{}, flag->value);
}

// One parse case: the words added after the fixed prefix, the flag to read, and the text `shown`
// should give for it.
struct ValueCase {
  std::vector<std::string> words;
  std::string flag;
  std::string expected;
};

// gtest uses this to name a failing parameter, printing the flag and its words rather than raw
// bytes.
void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << c.flag << " from " << tovi::testing::shownWords(c.words);
}

class FlagValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FlagValues, ParsesTheSyntax) {
  const ValueCase& c = GetParam();
  testing::TestTree tree;
  // `list` marks `--start` and `--end` required, so every case passes both; without them the run
  // would fail before the flag is read.
  std::vector<std::string> words = {"apps", "list", "--start", "s", "--end", "e"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  // `run` returns the error message, or "" on success, so a parse failure shows its message in the
  // assertion.
  ASSERT_EQ(tree.run(words), "");
  ASSERT_NE(tree.ran, nullptr);
  EXPECT_EQ(shown(*tree.ran, c.flag), c.expected);
}

// Notable cases: `-n5` and `-n=5` both give 5; "+4" reads as 4; 9000000000 does not fit in 32
// bits, so page holds an int64; `-v --verbose=5 -v` gives 6, so an explicit count sets the value
// and a later `-v` adds one; `--tags=` gives an empty list; `--header a,b` keeps "a,b" as one item
// because an array flag does not split on commas; `-o --limit` sets output to "--limit", so a
// value flag takes the next word even when it looks like a flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlagValues,
    ::testing::Values(
        ValueCase{{}, "limit", "20"}, ValueCase{{"--limit=5"}, "limit", "5"}, ValueCase{{"--limit", "5"}, "limit", "5"},
        ValueCase{{"-n", "5"}, "limit", "5"}, ValueCase{{"-n5"}, "limit", "5"}, ValueCase{{"-n=5"}, "limit", "5"},
        ValueCase{{"--limit=-3"}, "limit", "-3"}, ValueCase{{"--limit", "+4"}, "limit", "4"},
        ValueCase{{"--page", "9000000000"}, "page", "9000000000"}, ValueCase{{"--ratio", "0.25"}, "ratio", "0.25"},
        ValueCase{{"--ratio=1e3"}, "ratio", "1000"}, ValueCase{{}, "timeout", "30s"},
        ValueCase{{"--timeout", "1m30s"}, "timeout", "1m30s"}, ValueCase{{"--timeout=0"}, "timeout", "0s"},
        ValueCase{{"--released"}, "released", "true"}, ValueCase{{"-r"}, "released", "true"},
        ValueCase{{"--released", "--released=false"}, "released", "false"}, ValueCase{{"-v"}, "verbose", "1"},
        ValueCase{{"-vv"}, "verbose", "2"}, ValueCase{{"-v", "-v", "--verbose"}, "verbose", "3"},
        ValueCase{{"--verbose=3"}, "verbose", "3"}, ValueCase{{"-v", "--verbose=5", "-v"}, "verbose", "6"},
        // Switches and a value flag in one run; the value flag takes the rest or the next word.
        ValueCase{{"-rvn7"}, "limit", "7"}, ValueCase{{"-rvn7"}, "verbose", "1"},
        ValueCase{{"-rvn", "8"}, "limit", "8"}, ValueCase{{"-rvn", "8"}, "released", "true"},
        ValueCase{{}, "tags", "indie"}, ValueCase{{"--tags", "a"}, "tags", "a"},
        ValueCase{{"--tags=a,b", "--tags", "c"}, "tags", "a|b|c"}, ValueCase{{"--tags="}, "tags", ""},
        ValueCase{{"--ids", "1,-2", "--ids=30"}, "ids", "1|-2|30"},
        // Text lists read one line of comma-separated values: quotes may hold commas.
        ValueCase{{"--tags", R"("a,b",c)"}, "tags", "a,b|c"},
        ValueCase{{"--tags", R"("say ""hi""",)"}, "tags", R"(say "hi"|)"},
        ValueCase{{"--header", "a,b", "--header", "c"}, "header", "a,b|c"},
        ValueCase{{"--start", "2024-01-01"}, "start", "2024-01-01"}, ValueCase{{"--end="}, "end", ""},
        ValueCase{{"-p", "prod"}, "profile", "prod"}, ValueCase{{"--profile=staging"}, "profile", "staging"},
        ValueCase{{"-o", "--limit"}, "output", "--limit"}));

// Root's persistent `-p`, `-v` and `-o` are accepted before "apps", between "apps" and "get", and
// after "get". "42" remains the only positional, and `-l` belongs to get itself.
TEST(FlagPlacement, PersistentFlagsStandBeforeAndAfterCommandNames) {
  testing::TestTree tree;
  ASSERT_EQ(tree.run({"-p", "a", "apps", "-vv", "get", "-o", "json", "42", "-l", "de"}), "");
  ASSERT_NE(tree.ran, nullptr);
  EXPECT_EQ(tree.ran->name(), "get");
  EXPECT_EQ(tree.ranArgs, std::vector<std::string>{"42"});
  EXPECT_EQ(tree.ran->getString("profile"), "a");
  EXPECT_EQ(tree.ran->getString("output"), "json");
  EXPECT_EQ(tree.ran->getInt64("verbose"), 2);
  EXPECT_EQ(tree.ran->getString("lang"), "de");
}

TEST(FlagPlacement, DoubleDashEndsFlags) {
  testing::TestTree tree;
  // After "--", "-5" is kept as a positional and not read as a shorthand.
  ASSERT_EQ(tree.run({"apps", "get", "--", "-5"}), "");
  EXPECT_EQ(tree.ranArgs, std::vector<std::string>{"-5"});
  // `lang` has a default, but no word set it, so it is not changed.
  EXPECT_FALSE(tree.ran->changed("lang"));
}

// "show" is get's alias; the command that ran still reports its own name, "get".
TEST(FlagPlacement, AliasNamesTheCommand) {
  testing::TestTree tree;
  ASSERT_EQ(tree.run({"apps", "show", "7"}), "");
  EXPECT_EQ(tree.ran->name(), "get");
}

// `changed` is true when the words name the flag, even if the value equals the default (limit 20,
// output table). An unknown name gives false, not an error.
TEST(FlagTracking, ChangedOnlyWhenGivenEvenWithTheDefaultValue) {
  testing::TestTree tree;
  ASSERT_EQ(tree.run({"apps", "list", "--start", "s", "--end", "e", "--limit", "20", "-o", "table"}), "");
  const Command& list = *tree.ran;
  EXPECT_TRUE(list.changed("limit"));
  EXPECT_TRUE(list.changed("output"));
  EXPECT_FALSE(list.changed("page"));
  EXPECT_FALSE(list.changed("profile"));
  EXPECT_FALSE(list.changed("no-such-flag"));
  EXPECT_TRUE(list.hasFlag("profile"));
  EXPECT_FALSE(list.hasFlag("no-such-flag"));

  // A later run of the same tree starts again from the defaults.
  ASSERT_EQ(tree.run({"apps", "list", "--start", "s", "--end", "e"}), "");
  // `list` still refers to the same `Command` object, so this checks that the earlier run's marks
  // and values were reset.
  EXPECT_FALSE(list.changed("limit"));
  EXPECT_FALSE(list.changed("output"));
  EXPECT_EQ(list.getInt64("limit"), 20);
}

TEST(FlagTracking, GettersReturnTypedValues) {
  testing::TestTree tree;
  ASSERT_EQ(tree.run({"apps", "list", "--start", "s", "--end", "e", "--page", "-9", "--ids", "5", "--header", "x"}),
            "");
  const Command& list = *tree.ran;
  // The "-9" after `--page` is taken as its value, not as a shorthand.
  EXPECT_EQ(list.getInt64("page"), -9);
  EXPECT_EQ(list.getInt64("limit"), 20);
  EXPECT_EQ(list.getFloat("ratio"), 0.5);
  // `getInt64` reads a count flag as well as an int flag, while `getFloat` refuses the count
  // below.
  EXPECT_EQ(list.getInt64("verbose"), 0);
  EXPECT_EQ(list.getStringList("tags"), std::vector<std::string>{"indie"});
  EXPECT_EQ(list.getStringList("header"), std::vector<std::string>{"x"});
  EXPECT_EQ(list.getIntList("ids"), std::vector<int64_t>{5});
  // A getter throws `errors::Error` when the flag's kind does not match (limit is an int) or when
  // no flag has that name.
  EXPECT_THROW(list.getString("limit"), errors::Error);
  EXPECT_THROW(list.getInt64("missing"), errors::Error);
  EXPECT_THROW(list.getFloat("verbose"), errors::Error);
}

// ask declares its own `--output`, so the word sets that flag and root's output keeps its "table"
// default, unchanged.
TEST(FlagShadowing, LocalFlagShadowsTheInheritedOne) {
  testing::TestTree tree;
  ASSERT_EQ(tree.run({"zlt", "ask", "--output", "answer.json"}), "");
  EXPECT_EQ(tree.ran->getString("output"), "answer.json");
  EXPECT_EQ(tree.root->getString("output"), "table");
  EXPECT_FALSE(tree.root->changed("output"));
  // The group's persistent flag reaches its child.
  ASSERT_EQ(tree.run({"zlt", "--lang", "de", "ask"}), "");
  EXPECT_EQ(tree.ran->getString("lang"), "de");
}

// A second flag is refused whether it reuses the long name or the shorthand. `'\0'` declares no
// shorthand, so it can't clash. `markRequired` throws for a name that was never declared.
TEST(FlagDeclaration, RedefinitionIsRejected) {
  FlagSet flags;
  flags.addText("name", 'n', "", "Name");
  EXPECT_THROW(flags.addBool("name", '\0', false, "Again"), errors::Error);
  EXPECT_THROW(flags.addBool("other", 'n', false, "Same shorthand"), errors::Error);
  EXPECT_THROW(flags.markRequired("missing"), errors::Error);
}

}  // namespace
}  // namespace tovi::cli
