/*
 * Implements the skill group over the skill files built into the program. list prints each folder
 * under data with the description from its SKILL.md and its other entries. install copies one
 * named skill, or every skill, into a folder chosen by --dir, by --agent or by default. A skill
 * name must name a folder directly under data, so no name can lead a copy outside the chosen
 * folder.
 */
#include "commands/skill/skill.h"

#include <fmt/format.h>

#include <memory>
#include <ostream>

#include "cli/args.h"
#include "cliutil/handler.h"
#include "errors/errors.h"
#include "files/normal_path.h"
#include "skill/copy.h"
#include "skill/description.h"
#include "skill/file_tree.h"
#include "text/ascii_case.h"
#include "text/quote.h"

namespace tovi::commands::skill {
namespace {

constexpr const char* kSkillsFolder = "data";

constexpr const char* kSkillLongHelp =
    "Built-in TOVI Skill documentation for AI agents (Claude Code, GitHub Copilot and others).\n"
    "A skill gives an agent the expertise and practices to analyse Steam game data with tovi-cli.\n"
    "\n"
    "Commands:\n"
    "  list      List built-in skills\n"
    "  install   Install skills to a target directory";

constexpr const char* kInstallLongHelp =
    "Install the built-in skill documentation into a target directory.\n"
    "Without a skill name, all skills are installed.\n"
    "\n"
    "The directory is given with --dir and defaults to ./.skills/.\n"
    "--agent claude installs into Claude Code's skill directory (~/.claude/skills/);\n"
    "--agent copilot installs into GitHub Copilot's skill directory (~/.copilot/skills/).";

// normalPath tidies the joined path, for example any doubled separators when the folder ends in
// "/".
std::string joinPath(const std::string& folder, const std::string& name) {
  return files::normalPath(folder + "/" + name);
}

std::string skillPath(const std::string& name) { return std::string(kSkillsFolder) + "/" + name; }

// Only folders count as skills; plain files directly under data are skipped. A listing failure is
// rethrown wrapped with a message.
std::vector<std::string> allSkills(const ::tovi::skill::FileTree& tree) {
  std::vector<std::string> names;
  try {
    for (const auto& entry : tree.list(kSkillsFolder)) {
      if (entry.isFolder) names.push_back(entry.name);
    }
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to read skill directory");
  }
  return names;
}

void runSkillList(const cliutil::Context& context) {
  std::ostream& out = *context.out;
  const ::tovi::skill::FileTree& tree = ::tovi::skill::embeddedSkills();
  const auto skills = allSkills(tree);
  out << "Built-in Skills:\n"
      << "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\n";
  for (const auto& name : skills) {
    const std::string folder = skillPath(name);
    std::string description;
    try {
      // A missing or unreadable SKILL.md leaves the description empty instead of failing the
      // listing.
      description = ::tovi::skill::extractDescription(tree.read(folder + "/SKILL.md"));
    } catch (const std::exception&) {
      // A skill without a readable document is still listed, with no summary.
    }
    // Names are left-aligned in 20 columns; a longer name pushes its description right.
    out << fmt::format("  {:<20}  {}\n", name, description);
    // This listing is not wrapped, so a failure here ends the command with the tree's own error.
    for (const auto& entry : tree.list(folder)) {
      if (entry.isFolder) {
        out << "    \u2514\u2500 " << entry.name << "/\n";
      } else if (entry.name != "SKILL.md") {
        // SKILL.md is left out because its description is already on the name line.
        out << "    \u251c\u2500 " << entry.name << "\n";
      }
    }
  }
}

// An empty home means it cannot be known, so this throws a wrapped error instead of returning an
// empty path.
std::string homeFolder(const std::string& home) {
  if (home.empty()) {
    errors::throwWrapped("cannot get user home directory",
                         std::make_exception_ptr(errors::Error("$HOME is not defined")));
  }
  return home;
}

// The skills folder of a named agent, case-insensitively.
std::string agentFolder(const std::string& home, const std::string& agent) {
  // The lowered name is used both for the check and for the folder, so "Claude" installs into
  // <home>/.claude/skills.
  const std::string lowered = text::lowerASCII(agent);
  if (lowered != "claude" && lowered != "copilot") {
    throw errors::Error(fmt::format("unknown agent: {} (supported: claude, copilot)", agent));
  }
  return joinPath(homeFolder(home), "." + lowered + "/skills");
}

// Only a folder directly under the skills folder is a skill, so that no name can lead the copy
// outside the target folder ("../data/tovi-cli", "tovi-cli/..", "/etc").
bool isSkillName(const ::tovi::skill::FileTree& tree, const std::string& name) {
  // The textual checks reject ".", ".." and any "/" before the tree is asked, so only a direct
  // child of data can pass.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         tree.isFolder(skillPath(name));
}

// Bound to --dir and --agent; an empty string means the flag was not given.
struct InstallOptions {
  std::string dir;
  std::string agent;
};

void runSkillInstall(const cliutil::Context& context, const InstallOptions& options, const cliutil::Args& args) {
  std::ostream& out = *context.out;
  const ::tovi::skill::FileTree& tree = ::tovi::skill::embeddedSkills();
  const std::string& dir = options.dir;
  const std::string& agent = options.agent;
  std::string agentTarget;
  // The agent is resolved first, so an unknown agent or unknown home fails before the conflict
  // check below.
  if (!agent.empty()) agentTarget = agentFolder(context.homeDir, agent);
  if (!dir.empty() && !agentTarget.empty()) {
    throw errors::Error(
        fmt::format("--dir and --agent both set; pass only one (--agent {} resolves to {})", agent, agentTarget));
  }
  // With no argument every skill is installed; maximumNArgs(1) limits the names to at most one.
  const std::vector<std::string> skills = args.empty() ? allSkills(tree) : args;
  // Target order: --dir, then the agent's folder, then ./.skills relative to the working folder.
  const std::string target = !dir.empty() ? dir : !agentTarget.empty() ? agentTarget : ".skills";

  for (const auto& name : skills) {
    // Each name is checked before its copy.
    if (!isSkillName(tree, name)) throw errors::Error(fmt::format("skill {} not found", text::quote(name)));
    const std::string destination = joinPath(target, name);
    out << "Installing skill: " << name << " -> " << destination << "\n";
    try {
      ::tovi::skill::copyEmbedDir(tree, skillPath(name), destination);
    } catch (const std::exception&) {
      // Copy errors are rethrown wrapped with the quoted skill name; skills copied earlier stay in
      // place.
      errors::rethrowWrapped(fmt::format("failed to install skill {}", text::quote(name)));
    }
    out << "    installed " << name << "\n";
  }
  // The count is of skills requested; a failure before this point throws, so reaching it means
  // each one was copied.
  out << fmt::format("\nDone! Installed {} skill(s) to {}\n", skills.size(), target);
}

}  // namespace

std::unique_ptr<cli::Command> newSkillCommand(const cliutil::Context& context) {
  auto group = std::make_unique<cli::Command>("skill", "Manage TOVI Skill documentation", kSkillLongHelp);

  auto list = std::make_unique<cli::Command>("list", "List built-in skills",
                                             "List all skill documentation built into tovi-cli.");
  list->args = cli::noArgs();
  // The lambda keeps a reference to context, so context must outlive the command tree.
  list->run = [&context](cli::Command&, const cliutil::Args&) { runSkillList(context); };

  auto install =
      std::make_unique<cli::Command>("install [skill-name]", "Install skills to a target directory", kInstallLongHelp);
  install->args = cli::maximumNArgs(1);
  InstallOptions& options = cliutil::runWithOptions(*install, context, runSkillInstall);
  // --dir is marked as taking a folder; its value is bound to options.dir.
  install->flags().addText("dir", 'd', "", "target install directory").bind(&options.dir).markTakesFolder("dir");
  install->flags().addText("agent", 'a', "", "target agent: claude, copilot").bind(&options.agent);

  group->addCommand(std::move(list));
  group->addCommand(std::move(install));
  return group;
}

}  // namespace tovi::commands::skill
