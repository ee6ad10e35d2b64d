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

// Checks --output, keeps the run's logger in the context for every later reader, and starts the
// background update check.
void rootPreRun(cli::Command& command, const std::vector<std::string>&) {
  output::parseFormat(command.getString("output"));
  cliutil::Context& context = cliutil::contextOf(command);
  context.logger = std::make_shared<log::Logger>(log::Logger::fromVerbosity(command.getCount("verbose")));
  commands::checkForUpdate(commands::accountClient(context), context.version);
}

}  // namespace

const std::string Version = tovi::build::kVersion;

std::unique_ptr<cli::Command> newRootCommand(cliutil::Context& context) {
  auto root = std::make_unique<cli::Command>("tovi-cli", "Quillmere AI CLI — Steam game data query tool", kLongHelp);
  cliutil::attachContext(*root, context);
  root->version = context.version;
  auto& global = root->persistentFlags();
  global.addText("profile", 'p', "", "Profile name (uses default if not set)");
  global.addText("output", 'o', "table", "Output format: table, json, yaml");
  global.addCount("verbose", 'v', "Verbose output (-v info, -vv debug). Logs to stderr.");
  root->persistentPreRun = rootPreRun;

  root->addGroup({"data", "Quillmere:"});
  root->addGroup({"connect", "Connect:"});
  root->addGroup({"zlt", "ZLT (Zeltmoor):"});
  root->addGroup({"config", "Configuration:"});

  auto profile = profile::newProfileCommand(context.configDir);
  profile->groupID = "config";
  auto zlt = zlt::newZltCommand();
  zlt->groupID = "zlt";
  auto skill = skill::newSkillCommand(context.homeDir);
  skill->groupID = "config";
  auto genDocs = newGenDocsCommand();
  genDocs->args = cli::exactArgs(1);

  root->addCommand(std::move(profile));
  root->addCommand(commands::newAuthCommand());
  root->addCommand(commands::newUpdateCommand());
  root->addCommand(commands::newAppsCommand());
  root->addCommand(commands::newReviewsCommand());
  root->addCommand(commands::newRanksCommand());
  root->addCommand(commands::newMetaCommand());
  root->addCommand(commands::newTagsCommand());
  root->addCommand(commands::newCreatorsCommand());
  root->addCommand(commands::newDevelopersCommand());
  root->addCommand(commands::newPublishersCommand());
  root->addCommand(commands::newDemosCommand());
  root->addCommand(commands::newAnalyticsCommand());
  root->addCommand(commands::newFeedbackCommand());
  root->addCommand(std::move(zlt));
  root->addCommand(std::move(skill));
  root->addCommand(std::move(genDocs));
  return root;
}

}  // namespace tovi::root
