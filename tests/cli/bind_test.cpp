// Flags bound to option fields: each field holds the flag's final value (and, when tracked,
// whether the user set it) before the hooks and the handler run, and again on every run.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <memory>

#include "cli/command.h"
#include "cli/execute.h"
#include "errors/errors.h"
#include "support/case_name.h"
#include "text/duration.h"

namespace tovi::cli {
namespace {

using namespace std::chrono_literals;
using Words = std::vector<std::string>;

// Filled by the root's persistent --output and --verbose flags, which reach subcommands too, as
// the other -o json case shows.
struct GlobalOptions {
  std::string output;
  int64_t verbose = 0;
};

// Filled by the leaf's flags; only the two Tracked members also record whether the flag was given,
// shown as (set) by describe.
struct LeafOptions {
  bool wait = false;
  int64_t timeout = 0;
  // A duration flag binds to std::chrono::nanoseconds; describe prints it with
  // text::formatDuration, so 2m reads as 2m0s.
  std::chrono::nanoseconds interval{};
  double ratio = 0;
  std::vector<std::string> tags;
  std::vector<int64_t> ids;
  Tracked<std::string> language;
  Tracked<int64_t> limit;
};

// A root with bound persistent flags, a group that shadows one of them, and a leaf binding
// every kind; the hook and the handler record the options as they saw them.
struct BoundTree {
  GlobalOptions global;
  LeafOptions options;
  std::string seenByHook;
  std::string seenByRun;
  std::unique_ptr<Command> root = std::make_unique<Command>("tool");

  BoundTree() {
    // bind attaches to the flag added just before it in the chain, so each add and bind pair must
    // stay adjacent; moving a bind below the next add would tie the field to the wrong flag or, on
    // a type mismatch, throw.
    root->persistentFlags()
        .addText("output", 'o', "table", "Output format")
        .bind(&global.output)
        .addCount("verbose", 'v', "Verbose output")
        .bind(&global.verbose);
    // The root's hook runs before the leaf's handler, so recording describe() here shows what the
    // fields already hold before run is reached.
    root->persistentPreRun = [this](Command&, const Words&) { seenByHook = describe(); };
    auto group = std::make_unique<Command>("group");
    // Unbound and shadowing: the leaf sees this one, so the root's field keeps its default.
    group->persistentFlags().addText("output", '\0', "plain", "The group's own output");
    auto leaf = std::make_unique<Command>("leaf");
    leaf->flags()
        .addBool("wait", '\0', true, "Wait")
        .bind(&options.wait)
        .addInt("timeout", '\0', 1800, "Deadline")
        .bind(&options.timeout)
        .addDuration("poll-interval", '\0', 15s, "Poll interval")
        .bind(&options.interval)
        .addFloat("ratio", '\0', 0.5, "Ratio")
        .bind(&options.ratio)
        .addTextList("tags", '\0', {"a"}, "Tags")
        .bind(&options.tags)
        .addIntList("ids", '\0', {}, "IDs")
        .bind(&options.ids)
        .addText("language", '\0', "en", "Language")
        .bind(&options.language)
        .addInt("limit", 'n', 20, "Limit")
        .bind(&options.limit);
    // The handler records the same describe() string; a case passes only if hook and handler saw
    // identical values.
    leaf->run = [this](Command&, const Words&) { seenByRun = describe(); };
    group->addCommand(std::move(leaf));
    root->addCommand(std::move(group));
    // A sibling without the leaf's flags: running it leaves LeafOptions at its member defaults
    // (false, 0, empty), not the flag defaults, as the last case expects.
    root->addCommand(std::make_unique<Command>("other")).run = [this](Command&, const Words&) {
      seenByRun = describe();
    };
  }

  // Renders every bound field on one line; lists are joined with a bar, and a Tracked field gets
  // (set) appended when changed is true, e.g. language=en(set).
  std::string describe() const {
    return fmt::format(
        "output={} verbose={} wait={} timeout={} interval={} ratio={} tags={} ids={} language={}{} "
        "limit={}{}",
        global.output, global.verbose, options.wait, options.timeout, text::formatDuration(options.interval),
        options.ratio, fmt::join(options.tags, "|"), fmt::join(options.ids, "|"), options.language.value,
        options.language.changed ? "(set)" : "", options.limit.value, options.limit.changed ? "(set)" : "");
  }
};

// The leaf's flag defaults as describe() renders them when no flag is given; equal to the first
// parameter case's line.
constexpr const char* kDefaults =
    "output=table verbose=0 wait=true timeout=1800 interval=15s ratio=0.5 tags=a ids= language=en limit=20";

struct BindCase {
  Words words;
  std::string seen;
};

// Names each case in test output by its words.
void PrintTo(const BindCase& c, std::ostream* out) { *out << tovi::testing::shownWords(c.words); }

class BoundValues : public ::testing::TestWithParam<BindCase> {};

// Both the hook's and the handler's snapshots must equal the expected line.
TEST_P(BoundValues, ReachTheHookAndTheHandler) {
  BoundTree tree;
  execute(*tree.root, GetParam().words);
  EXPECT_EQ(tree.seenByHook, GetParam().seen);
  EXPECT_EQ(tree.seenByRun, GetParam().seen);
}

// Second case traced: -vv counts to 2, the two --tags values collect as x, y then z, 1e3 parses to
// 1000, and 2m prints as 2m0s.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundValues,
    ::testing::Values(
        BindCase{{"group", "leaf"},
                 "output=table verbose=0 wait=true timeout=1800 interval=15s ratio=0.5 tags=a ids= language=en "
                 "limit=20"},
        BindCase{{"group", "leaf", "--wait=false", "--timeout", "5", "--poll-interval=2m", "--ratio", "1e3", "--tags",
                  "x,y", "--tags", "z", "--ids", "1,2", "-vv"},
                 "output=table verbose=2 wait=false timeout=5 interval=2m0s ratio=1000 tags=x|y|z ids=1|2 "
                 "language=en limit=20"},
        // A tracked field tells a value given from the default, even when the two are equal.
        BindCase{{"group", "leaf", "--language", "en", "-n", "20"},
                 "output=table verbose=0 wait=true timeout=1800 interval=15s ratio=0.5 tags=a ids= language=en(set) "
                 "limit=20(set)"},
        // The group's --output shadows the root's, whose field gets its default.
        BindCase{{"group", "leaf", "--output", "json"}, kDefaults},
        BindCase{{"other", "-o", "json"},
                 "output=json verbose=0 wait=false timeout=0 interval=0s ratio=0 tags= ids= language= limit=0"}));

// The first run sets timeout 5, language zh and verbose 1; the second run gives no flags and must
// see 1800, en without (set) and 0 again, so each execute resets bound fields to their defaults.
TEST(BoundValues, StartEachRunFromTheDefaults) {
  BoundTree tree;
  execute(*tree.root, {"group", "leaf", "--timeout", "5", "--language", "zh", "-v"});
  execute(*tree.root, {"group", "leaf"});
  EXPECT_EQ(tree.seenByRun, kDefaults);
}

// bind with no flag declared throws; after addInt, binding a std::string throws with the flag's
// name and type in the message, while an int64_t field is accepted.
TEST(BoundValues, RefuseAFieldOfAnotherType) {
  FlagSet flags;
  std::string text;
  int64_t number = 0;
  EXPECT_THROW(flags.bind(&text), errors::Error) << "no flag declared yet";
  flags.addInt("limit", '\0', 20, "Limit");
  try {
    flags.bind(&text);
    FAIL() << "an int flag bound to a text";
  } catch (const errors::Error& e) {
    EXPECT_STREQ(e.what(), "flag --limit of type int bound to a field of another type");
  }
  EXPECT_NO_THROW(flags.bind(&number));
}

// Binding by name reaches a flag other than the last one added: all is added after limit, yet
// limit is the one bound.
TEST(BoundValues, BindADeclaredFlagByName) {
  FlagSet flags;
  Tracked<int64_t> limit;
  flags.addInt("limit", '\0', 20, "Limit").addBool("all", '\0', false, "All").bind("limit", &limit);
  // set parses the text, then store, called with the flag itself, copies the value into the field
  // and marks it changed.
  flags.find("limit")->set("7");
  flags.find("limit")->store(*flags.find("limit"));
  EXPECT_EQ(limit.value, 7);
  EXPECT_TRUE(limit.changed);
  // A flag that was never bound has a null store.
  EXPECT_EQ(flags.find("all")->store, nullptr);
  // An unknown name throws instead of binding.
  EXPECT_THROW(flags.bind("nope", &limit), errors::Error);
}

}  // namespace
}  // namespace tovi::cli
