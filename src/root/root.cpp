#include "root/root.h"

#include "cliutil/context.h"
#include "commands/account/account_client.h"
#include "commands/account/auth.h"
#include "commands/feedback/feedback.h"
#include "commands/gamedata/analytics.h"
#include "commands/gamedata/apps.h"
#include "commands/gamedata/creators.h"
#include "commands/gamedata/demos.h"
#include "commands/gamedata/metadata.h"
#include "commands/gamedata/ranks.h"
#include "commands/gamedata/reviews.h"
#include "commands/gamedata/tags.h"
#include "commands/update/release.h"
#include "commands/update/update.h"
#include "commands/zlt/zlt.h"
#include "log/log.h"
#include "output/print.h"
#include "profile/commands.h"
#include "root/docs_export.h"
#include "skill/commands.h"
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

// Parses --output and takes --profile for the command that runs, keeps the run's logger in the
// context for every later reader, and starts the background update check.
void rootPreRun(cliutil::Context& context, const cli::Command& command) {
  context.options.outputFormat = output::parseFormat(command.getString("output"));
  context.options.profile = command.getString("profile");
  context.logger = std::make_shared<log::Logger>(
      log::Logger::fromVerbosity(command.getCount("verbose"), *context.err, context.clock.systemNow, context.errLock));
  commands::checkForUpdate(commands::accountClient(context), context.version, context.errWriterBeyondRun());
}

}  // namespace

const std::string Version = tovi::build::kVersion;

std::unique_ptr<cli::Command> newRootCommand(cliutil::Context& context) {
  auto root = std::make_unique<cli::Command>("tovi-cli", "Quillmere AI CLI — Steam game data query tool", kLongHelp);
  root->setOut(*context.out);
  root->version = context.version;
  auto& global = root->persistentFlags();
  global.addText("profile", 'p', "", "Profile name (uses default if not set)");
  global.addText("output", 'o', "table", "Output format: table, json, yaml");
  global.addCount("verbose", 'v', "Verbose output (-v info, -vv debug). Logs to stderr.");
  root->persistentPreRun = [&context](cli::Command& command, const std::vector<std::string>&) {
    rootPreRun(context, command);
  };

  root->addGroup({"data", "Quillmere:"});
  root->addGroup({"connect", "Connect:"});
  root->addGroup({"zlt", "ZLT (Zeltmoor):"});
  root->addGroup({"config", "Configuration:"});

  auto profile = profile::newProfileCommand(context.configDir);
  profile->groupID = "config";
  auto zlt = zlt::newZltCommand(context);
  zlt->groupID = "zlt";
  auto skill = skill::newSkillCommand(context.homeDir);
  skill->groupID = "config";
  auto genDocs = newGenDocsCommand();
  genDocs->args = cli::exactArgs(1);

  root->addCommand(std::move(profile));
  root->addCommand(commands::newAuthCommand(context));
  root->addCommand(commands::newUpdateCommand(context));
  root->addCommand(commands::newAppsCommand(context));
  root->addCommand(commands::newReviewsCommand(context));
  root->addCommand(commands::newRanksCommand(context));
  root->addCommand(commands::newMetaCommand(context));
  root->addCommand(commands::newTagsCommand(context));
  root->addCommand(commands::newCreatorsCommand(context));
  root->addCommand(commands::newDevelopersCommand(context));
  root->addCommand(commands::newPublishersCommand(context));
  root->addCommand(commands::newDemosCommand(context));
  root->addCommand(commands::newAnalyticsCommand(context));
  root->addCommand(commands::newFeedbackCommand(context));
  root->addCommand(std::move(zlt));
  root->addCommand(std::move(skill));
  root->addCommand(std::move(genDocs));
  return root;
}

}  // namespace tovi::root
