/*
 * Builds the auth command group and its single login subcommand, which runs runLogin.
 * runWithOptions attaches the handler and hands back the LoginOptions that the handler will later
 * receive. The --profile flag is then bound into that object, so the value parsed from the command
 * line reaches runLogin.
 */
#include "commands/account/auth.h"

#include "cliutil/group.h"
#include "cliutil/handler.h"
#include "commands/account/login.h"

namespace tovi::commands::account {
namespace {

using cliutil::GroupDecl;
using cliutil::newGroup;

constexpr GroupDecl kAuthGroup{"auth", "Authenticate with Quillmere AI", "config",
                               "Log in via browser, manage authentication state."};

// The long help names "default" as the fallback profile, so it must stay in step with the flag
// default given below.
constexpr const char* kLoginLongHelp =
    "Open a browser to authenticate with your Quillmere AI account.\n"
    "On success a personal API key is created and saved as a profile.\n"
    "The profile is named \"default\" unless --profile names another.\n"
    "\n"
    "Examples:\n"
    "  tovi-cli auth login\n"
    "  tovi-cli auth login --profile work";

}  // namespace

std::unique_ptr<cli::Command> newAuthCommand(const cliutil::Context& context) {
  auto group = newGroup(kAuthGroup);
  auto login =
      std::make_unique<cli::Command>("login", "Log in via browser and save API key as a profile", kLoginLongHelp);
  // Shadows the global --profile here: it names the profile to write, not one to use.
  LoginOptions& options = cliutil::runWithOptions(*login, context, runLogin);
  // The default "default" is what a bare `auth login` writes to, and it matches the long help.
  login->flags().addText("profile", 'p', "default", "Profile name to save").bind(&options.profile);
  group->addCommand(std::move(login));
  return group;
}

}  // namespace tovi::commands::account
