/*
 * Builds the fixed command tree the CLI tests run against: a root with persistent profile, output
 * and verbose flags and two help groups, an apps group built at once with get and list leaves,
 * profile and zlt declared to be built on first use, and a hidden gen-docs leaf. Each leaf's run
 * handler stores the command and its arguments in `ran` and `ranArgs` and appends to `log`, and so
 * do the pre-run hooks, so a test calls `run` with words and then reads those fields. `run`
 * returns an exception's message, or "" on success. `find` walks child names from the root,
 * building declared commands along the way.
 */
#include "cli/test_tree.h"

#include <chrono>

#include "cli/args.h"
#include "cli/execute.h"
#include "cli/help.h"
#include "errors/errors.h"

namespace tovi::cli::testing {

// Root writes to the tree's own `out` buffer, and setting a version gives it the `--version` flag
// that help lists.
TestTree::TestTree() : root(std::make_unique<Command>("tovi-cli", "Root short", "Root long help.")) {
  root->version = "v1.3.13";
  root->setOut(out);
  root->persistentFlags()
      .addText("profile", 'p', "", "Profile name")
      .addText("output", 'o', "table", "Output format: table, json, yaml")
      .addCount("verbose", 'v', "Verbose output");
  root->addGroup({"data", "Quillmere:"});
  root->addGroup({"config", "Configuration:"});
  // The hook records its call in `log`. An output of "xml" is refused by throwing `errors::Error`,
  // which `run` turns into its returned message.
  root->persistentPreRun = [this](Command& command, const std::vector<std::string>&) {
    log.push_back("root-hook");
    if (command.getString("output") == "xml") throw errors::Error("invalid --output \"xml\"");
  };

  // The handler replaces `ran` and `ranArgs` on each run, so after a second run they describe only
  // the latest one.
  const auto leaf = [this](std::string use, std::string shortHelp) {
    auto command = std::make_unique<Command>(std::move(use), std::move(shortHelp));
    command->run = [this](Command& self, const std::vector<std::string>& args) {
      log.push_back("run:" + self.name());
      ran = &self;
      ranArgs = args;
    };
    return command;
  };

  auto apps = std::make_unique<Command>("apps", "Steam game data queries", "Query Steam game details.");
  apps->groupID = "data";
  apps->args = noArgs();
  // apps accepts no arguments and prints its own help, which is why its help shows both usage
  // lines.
  apps->run = [](Command& self, const std::vector<std::string>&) { self.out() << helpText(self); };
  auto get = leaf("get <appid>", "Get game details");
  get->aliases = {"show"};
  get->example = "  tovi-cli apps get 730";
  get->args = exactArgs(1);
  get->flags().addText("lang", 'l', "English", "Language");
  apps->addCommand(std::move(get));
  auto list = leaf("list", "List games");
  list->args = noArgs();
  // start and end are marked required, which is why every list run in the tests passes both. Limit
  // takes `-n` as its shorthand; the flags declared with `'\0'` have none.
  list->flags()
      .addInt("limit", 'n', 20, "Maximum rows")
      .addInt("page", '\0', 0, "Page number")
      .addFloat("ratio", '\0', 0.5, "Share")
      .addDuration("timeout", '\0', std::chrono::seconds(30), "Time limit")
      .addBool("released", 'r', false, "Released games only")
      .addTextList("tags", '\0', {"indie"}, "Tags")
      .addIntList("ids", '\0', {}, "App IDs")
      .addTextArray("header", '\0', {}, "Extra header")
      .addText("start", '\0', "", "Start date")
      .addText("end", '\0', "", "End date")
      .markRequired("start")
      .markRequired("end");
  apps->addCommand(std::move(list));
  root->addCommand(std::move(apps));

  // Declared only, built when first needed, as the program's own top-level commands are.
  root->addLazyCommand("profile", {}, [leaf] {
    auto profile = std::make_unique<Command>("profile", "Manage API connection profiles");
    profile->groupID = "config";
    auto profiles = leaf("list", "List profiles");
    profiles->flags()
        .addText("file", 'f', "", "Read profiles from a file")
        .addText("into", '\0', "", "Write one file per profile into a folder")
        .markTakesFile("file")
        .markTakesFolder("into");
    profile->addCommand(std::move(profiles));
    return profile;
  });

  // zlt gives its children a persistent `--lang` and a second pre-run hook, and ask declares its
  // own `--output`, which hides root's persistent one.
  root->addLazyCommand("zlt", {}, [this, leaf] {
    auto zlt = std::make_unique<Command>("zlt", "Research panel");
    zlt->persistentFlags().addText("lang", '\0', "en", "Response language");
    zlt->persistentPreRun = [this](Command&, const std::vector<std::string>&) { log.push_back("zlt-hook"); };
    auto ask = leaf("ask", "Ask the panel");
    ask->flags().addText("output", '\0', "json", "Where to write the answer");
    zlt->addCommand(std::move(ask));
    return zlt;
  });

  auto hidden = leaf("gen-docs <output-dir>", "Generate docs");
  // Hidden keeps gen-docs out of help listings and markdown pages, though it can still be run.
  hidden->hidden = true;
  root->addCommand(std::move(hidden));
}

std::string TestTree::run(const std::vector<std::string>& words) {
  // Any `std::exception` from parsing, hooks or handlers ends up as the returned text, so tests
  // compare the result with "".
  try {
    execute(*root, words);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

Command& TestTree::find(const std::vector<std::string>& path) {
  Command* command = root.get();
  // Each name is looked up in the command before it, so aliases work and declared commands are
  // built as the path reaches them.
  for (const std::string& name : path) command = command->findCommand(name);
  return *command;
}

}  // namespace tovi::cli::testing
