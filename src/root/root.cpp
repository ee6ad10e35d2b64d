/*
 * Builds the program's command tree. The root's three persistent flags write into one shared
 * GlobalFlags, and its pre-run hook turns them into the context's output format, profile name and
 * logger before starting the background update check. Help groups are declared by id. Each
 * top-level command in the table is attached lazily and built from the context only when it is
 * needed. The context is captured by reference throughout, so it must outlive the tree.
 */
#include "root/root.h"

#include "cliutil/context.h"
#include "commands/account/account_client.h"
#include "commands/account/auth.h"
#include "commands/docs/gen_docs.h"
#include "commands/feedback/feedback.h"
#include "commands/gamedata/analytics.h"
#include "commands/gamedata/apps.h"
#include "commands/gamedata/creators.h"
#include "commands/gamedata/demos.h"
#include "commands/gamedata/metadata.h"
#include "commands/gamedata/ranks.h"
#include "commands/gamedata/reviews.h"
#include "commands/gamedata/tags.h"
#include "commands/profile/profile.h"
#include "commands/skill/skill.h"
#include "commands/update/release.h"
#include "commands/update/update.h"
#include "commands/zlt/zlt.h"
#include "log/logger.h"
#include "output/format.h"
#include "tovi/build_config.h"

namespace tovi::root {
namespace {

constexpr const char* kLongHelp =
    "tovi-cli is the command-line client of the Quillmere API.\n"
    "\n"
    "It offers the same capabilities as the Quillmere MCP tools and REST API:\n"
    "  - Steam game data: app and demo details, search, listing, time series\n"
    "  - Leaderboards\n"
    "  - Developer and publisher analytics\n"
    "  - User reviews\n"
    "  - Category, genre and tag metadata\n"
    "  - ZLT research panel: persona queries, focus groups and audience discovery\n"
    "  - Several profiles\n"
    "  - Skill documents\n"
    "\n"
    "Use --profile to select a profile, or rely on the default.\n"
    "Use --output json for machine-readable output.";

// What the global flags said, as given.
struct GlobalFlags {
  std::string profile;
  std::string output;
  // Counts repetitions of the flag: none gives 0, -v gives 1, -vv gives 2.
  std::int64_t verbose = 0;
};

// Parses --output and takes --profile for the command that runs, keeps the run's logger in the
// context for every later reader, and starts the background update check.
void rootPreRun(cliutil::Context& context, const GlobalFlags& flags) {
  context.options.outputFormat = output::parseFormat(flags.output);
  context.options.profile = flags.profile;
  // The logger writes to the error stream under the context's errLock, the lock that run.cpp
  // closes once the command has ended, and stamps its lines from the context clock.
  context.logger = std::make_shared<log::Logger>(log::Logger::fromVerbosity(
      static_cast<int>(flags.verbose), *context.err, context.clock.systemNow, context.errLock));
  // The check gets errWriterBeyondRun rather than the error stream itself, since it may still be
  // running after the command ends.
  commands::update::checkForUpdate(commands::account::accountClient(context), context.version,
                                   context.errWriterBeyondRun());
}

// A command of the program's first level: its name, and how to make it. The root builds only the
// one the words name; help, completion and documentation build them all.
struct TopLevelCommand {
  const char* name;
  // A plain function pointer, which keeps the table constexpr: entries are free functions or
  // capture-less lambdas, which convert to it.
  std::unique_ptr<cli::Command> (*make)(const cliutil::Context& context);
};

// Sets the help group on a command that is already built and hands it back, so a table entry can
// wrap a factory in one expression; the id should match a group the root adds.
std::unique_ptr<cli::Command> inHelpGroup(std::unique_ptr<cli::Command> command, const char* groupID) {
  command->groupID = groupID;
  return command;
}

// In the order of attachment.
constexpr TopLevelCommand kTopLevelCommands[] = {
    {"profile",
     [](const cliutil::Context& c) { return inHelpGroup(commands::profile::newProfileCommand(c), "config"); }},
    {"auth", commands::account::newAuthCommand},
    {"update", commands::update::newUpdateCommand},
    {"apps", commands::gamedata::newAppsCommand},
    {"reviews", commands::gamedata::newReviewsCommand},
    {"ranks", commands::gamedata::newRanksCommand},
    {"meta", commands::gamedata::newMetaCommand},
    {"tags", commands::gamedata::newTagsCommand},
    {"creators", commands::gamedata::newCreatorsCommand},
    {"developers", commands::gamedata::newDevelopersCommand},
    {"publishers", commands::gamedata::newPublishersCommand},
    {"demos", commands::gamedata::newDemosCommand},
    {"analytics", commands::gamedata::newAnalyticsCommand},
    {"feedback", commands::feedback::newFeedbackCommand},
    {"zlt", [](const cliutil::Context& c) { return inHelpGroup(commands::zlt::newZltCommand(c), "zlt"); }},
    {"skill", [](const cliutil::Context& c) { return inHelpGroup(commands::skill::newSkillCommand(c), "config"); }},
    {"gen-docs", commands::docs::newGenDocsCommand},
};

}  // namespace

const std::string Version = tovi::build::kVersion;

std::unique_ptr<cli::Command> newRootCommand(cliutil::Context& context) {
  auto root = std::make_unique<cli::Command>("tovi-cli", "Quillmere AI CLI — Steam game data query tool", kLongHelp);
  root->setOut(*context.out);
  root->version = context.version;
  // Held by shared_ptr because bind keeps the fields' addresses and the pre-run lambda keeps a
  // copy of the pointer, so the storage outlives this function for as long as the root holds the
  // hook.
  auto flags = std::make_shared<GlobalFlags>();
  root->persistentFlags()
      .addText("profile", 'p', "", "Profile name (uses default if not set)")
      .bind(&flags->profile)
      .addText("output", 'o', "table", "Output format: table, json, yaml")
      .bind(&flags->output)
      .addCount("verbose", 'v', "Verbose output (-v info, -vv debug). Logs to stderr.")
      .bind(&flags->verbose);
  // flags is captured as a pointer copy and context by reference.
  root->persistentPreRun = [&context, flags](cli::Command&, const std::vector<std::string>&) {
    rootPreRun(context, *flags);
  };

  root->addGroup({"data", "Quillmere:"});
  root->addGroup({"connect", "Connect:"});
  root->addGroup({"zlt", "ZLT (Zeltmoor):"});
  root->addGroup({"config", "Configuration:"});

  for (const TopLevelCommand& command : kTopLevelCommands) {
    // make is copied into each lambda, so every lazy entry calls its own factory, and nothing is
    // built until the command is asked for.
    root->addLazyCommand(command.name, {}, [&context, make = command.make] { return make(context); });
  }
  return root;
}

}  // namespace tovi::root
