/*
 * Implements the profile group: add, list, set-default and remove edit the named API keys in
 * config.yaml under the context's config folder. Each editing command takes the folder lock, loads
 * the file, changes it and saves it while still holding the lock, so two runs cannot interleave
 * their edits. list only reads and takes no lock. Output goes to the context's stream, and names
 * are shown quoted or with control characters escaped.
 */
#include "commands/profile/profile.h"

#include <fmt/format.h>

#include <memory>
#include <ostream>

#include "cli/args.h"
#include "cliutil/handler.h"
#include "errors/errors.h"
#include "profile/check_api_key.h"
#include "profile/config.h"
#include "profile/config_file.h"
#include "profile/config_lock.h"
#include "profile/mask_key.h"
#include "text/controls.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace tovi::commands::profile {
namespace {

constexpr const char* kProfileLongHelp =
    "Manage multiple API connection profiles, each holding an API key.\n"
    "Profiles are stored in ~/.config/tovi/config.yaml.\n"
    "\n"
    "Examples:\n"
    "  tovi-cli profile add my-profile --key sk-xxxxxxxxxxxx\n"
    "  tovi-cli profile list\n"
    "  tovi-cli profile set-default my-profile\n"
    "  tovi-cli profile remove my-profile";

// Pads on the right to a width counted in characters, as names may be any UTF-8.
std::string padRight(const std::string& s, std::size_t width) {
  // Width is counted in code points, not bytes: "héllo" counts 5, so padding to 8 adds 3 spaces. A
  // name already at or past the width is returned unchanged.
  const std::size_t length = text::codePointCount(s);
  return length >= width ? s : s + std::string(width - length, ' ');
}

errors::Error notFound(const std::string& name) {
  return errors::Error(fmt::format("profile {} not found", text::quote(name)));
}

// The flags of the profile commands; only add has one.
struct ProfileOptions {
  // Bound to --key by newProfileCommand; the other commands leave it empty.
  std::string key;  // add --key
};

// The key is checked before the lock is taken, so a bad key fails without touching the config.
void runProfileAdd(const cliutil::Context& context, const ProfileOptions& options, const cliutil::Args& args) {
  const std::string& folder = context.configDir;
  const std::string& name = args[0];
  const std::string& key = options.key;
  ::tovi::profile::checkAPIKey(key);
  const ::tovi::profile::ConfigLock lock(folder);
  ::tovi::profile::Config config = ::tovi::profile::loadConfig(folder);
  // An existing name is never overwritten. The suggested command shows the name with control
  // characters escaped, so it prints on one line.
  if (config.profiles.contains(name)) {
    throw errors::Error(fmt::format("profile {} already exists; use 'profile remove {}' first", text::quote(name),
                                    text::escapeControls(name, text::Newlines::escape)));
  }
  config.profiles[name] = ::tovi::profile::Profile{key};
  // Only the first profile added to a config with no default becomes the default; later additions
  // never change it.
  if (config.defaultProfile.empty() && config.profiles.size() == 1) config.defaultProfile = name;
  ::tovi::profile::saveConfig(folder, config);
  *context.out << "profile " << text::quote(name) << " added"
               << (config.defaultProfile == name ? " (set as default)" : "") << "\n";
}

// Read-only, so no lock is taken.
void runProfileList(const cliutil::Context& context, const ProfileOptions&, const cliutil::Args&) {
  std::ostream& out = *context.out;
  const ::tovi::profile::Config config = ::tovi::profile::loadConfig(context.configDir);
  if (config.profiles.empty()) {
    out << "(no profiles configured; use 'tovi-cli profile add' to add one)\n";
    return;
  }
  out << "Default profile: " << text::escapeControls(config.defaultProfile, text::Newlines::escape) << "\n\n";
  out << padRight("NAME", 20) << "  API KEY\n";
  // The rule is 44 box-drawing characters wide, drawn under the header.
  for (int i = 0; i < 44; ++i) out << "\u2500";
  out << "\n";
  for (const auto& [name, stored] : config.profiles) {
    // The one-character marker plus a 19-wide name makes 20 columns, matching the 20-wide NAME
    // header.
    out << (name == config.defaultProfile ? "*" : " ")
        << padRight(text::escapeControls(name, text::Newlines::escape), 19) << "  "
        << ::tovi::profile::maskKey(stored.apiKey) << "\n";
  }
}

void runProfileSetDefault(const cliutil::Context& context, const ProfileOptions&, const cliutil::Args& args) {
  const std::string& folder = context.configDir;
  const std::string& name = args[0];
  const ::tovi::profile::ConfigLock lock(folder);
  ::tovi::profile::Config config = ::tovi::profile::loadConfig(folder);
  // Checked under the lock, so the name cannot be removed between the check and the save.
  if (!config.profiles.contains(name)) throw notFound(name);
  config.defaultProfile = name;
  ::tovi::profile::saveConfig(folder, config);
  *context.out << "\u2713 Default profile set to " << text::quote(name) << "\n";
}

void runProfileRemove(const cliutil::Context& context, const ProfileOptions&, const cliutil::Args& args) {
  std::ostream& out = *context.out;
  const std::string& folder = context.configDir;
  const std::string& name = args[0];
  const ::tovi::profile::ConfigLock lock(folder);
  ::tovi::profile::Config config = ::tovi::profile::loadConfig(folder);
  // erase returns the number removed; 0 means the name was absent.
  if (!config.profiles.erase(name)) throw notFound(name);
  const bool wasDefault = config.defaultProfile == name;
  if (wasDefault) {
    // The new default is the first remaining profile in the container's order, or empty when none
    // remain.
    config.defaultProfile = config.profiles.empty() ? "" : config.profiles.begin()->first;
  }
  ::tovi::profile::saveConfig(folder, config);
  out << "profile " << text::quote(name) << " removed\n";
  // A new default is reported only when one was chosen.
  if (wasDefault && !config.defaultProfile.empty()) {
    out << "  new default profile: " << text::quote(config.defaultProfile) << "\n";
  }
}

// A profile command with its argument check, run on the context and its own options.
std::unique_ptr<cli::Command> newCommand(std::string use, std::string shortHelp, cli::ArgsCheck args,
                                         const cliutil::Context& context, cliutil::OptionsRunFn<ProfileOptions> run) {
  auto command = std::make_unique<cli::Command>(std::move(use), std::move(shortHelp));
  command->args = std::move(args);
  // runWithOptions gives the command its own options, passed to run; newCommand's callers declare
  // no flags, so those options stay empty.
  cliutil::runWithOptions(*command, context, run);
  return command;
}

}  // namespace

// Builds the group and its four commands; add is built by hand because it alone has a flag.
std::unique_ptr<cli::Command> newProfileCommand(const cliutil::Context& context) {
  auto group = std::make_unique<cli::Command>("profile", "Manage API connection profiles", kProfileLongHelp);

  auto add = std::make_unique<cli::Command>("add <name>", "Add a new profile",
                                            "Add a new API connection profile with a name and API key.");
  add->args = cli::exactArgs(1);
  ProfileOptions& addOptions = cliutil::runWithOptions(*add, context, runProfileAdd);
  // --key has no shorthand and is required, so add fails before running without it.
  add->flags().addText("key", '\0', "", "API key (required)").bind(&addOptions.key).markRequired("key");

  group->addCommand(std::move(add));
  group->addCommand(newCommand("list", "List all profiles", cli::noArgs(), context, runProfileList));
  group->addCommand(
      newCommand("set-default <name>", "Set default profile", cli::exactArgs(1), context, runProfileSetDefault));
  group->addCommand(newCommand("remove <name>", "Remove a profile", cli::exactArgs(1), context, runProfileRemove));
  return group;
}

}  // namespace tovi::commands::profile
