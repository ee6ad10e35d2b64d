/*
 * Builds the plain-text help of a command: its long help, or else its short help, then a usage
 * section with the use line, aliases, examples, grouped subcommands, and local and global flag
 * listings. helpText adds the usage section only when the command can run or has visible children,
 * so a grouping command with neither shows just its description. Subcommand names share one padded
 * column across every group section, so short help texts line up under each other even when they
 * sit under different titles.
 */
#include "cli/help.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "cli/command.h"
#include "cli/usage.h"

namespace tovi::cli {
namespace {

// Names are padded to at least this width; a longer visible name widens the column for every
// section.
constexpr size_t kMinNameWidth = 11;

// Used on the description and on the flag listings, whose last line ends in a newline that would
// otherwise leave a blank line before the next section.
std::string trimmedRight(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

std::string commandLines(const std::vector<const Command*>& commands, size_t width) {
  std::string out;
  for (const Command* c : commands) {
    const std::string name = c->name();
    // width is at least every name's length, so there is always at least one blank: with width 11,
    // "get" is followed by 11 - 3 + 1 = 9 blanks before its short help.
    out += "\n  " + name + std::string(width - name.size() + 1, ' ') + c->shortHelp;
  }
  return out;
}

// The subcommands under their group titles, in the order the groups were declared;
// the ones of no declared group come last.
std::string commandSections(const Command& command) {
  const std::vector<const Command*> visible = visibleCommands(command);
  // The width is taken over all visible children, not per group, so separate sections stay
  // aligned.
  size_t width = kMinNameWidth;
  for (const Command* c : visible) width = std::max(width, c->name().size());

  const auto& groups = command.groups();
  // With no declared groups, every visible child goes under this single heading.
  if (groups.empty()) return "\n\nAvailable Commands:" + commandLines(visible, width);
  std::string out;
  for (const Group& group : groups) {
    std::vector<const Command*> members;
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(members),
                 [&](const Command* c) { return c->groupID == group.id; });
    // A declared group with no visible members gets no title at all.
    if (!members.empty()) out += "\n\n" + group.title + commandLines(members, width);
  }
  std::vector<const Command*> others;
  // A child whose groupID matches none of the declared groups is collected here, so no visible
  // child is left out of the help.
  std::copy_if(visible.begin(), visible.end(), std::back_inserter(others), [&](const Command* c) {
    return std::none_of(groups.begin(), groups.end(), [&](const Group& g) { return g.id == c->groupID; });
  });
  if (!others.empty()) out += "\n\nAdditional Commands:" + commandLines(others, width);
  return out;
}

std::string usageText(const Command& command) {
  const bool hasCommands = !visibleCommands(command).empty();
  std::string out = "Usage:";
  // A runnable command shows its own use line, a command with children adds the "[command]" form,
  // and one with both shows both lines.
  if (command.runnable()) out += "\n  " + useLine(command);
  if (hasCommands) out += "\n  " + command.commandPath() + " [command]";
  if (!command.aliases.empty()) {
    out += "\n\nAliases:\n  " + command.name();
    for (const std::string& alias : command.aliases) out += ", " + alias;
  }
  if (!command.example.empty()) out += "\n\nExamples:\n" + command.example;
  if (hasCommands) out += commandSections(command);
  if (const std::string local = localFlagUsages(command); !local.empty()) {
    out += "\n\nFlags:\n" + trimmedRight(local);
  }
  if (const std::string inherited = inheritedFlagUsages(command); !inherited.empty()) {
    out += "\n\nGlobal Flags:\n" + trimmedRight(inherited);
  }
  if (hasCommands) {
    out += "\n\nUse \"" + command.commandPath() + " [command] --help\" for more information about a command.";
  }
  return out + "\n";
}

}  // namespace

std::string helpText(const Command& command) {
  std::string out;
  const std::string description = trimmedRight(command.longHelp.empty() ? command.shortHelp : command.longHelp);
  if (!description.empty()) out += description + "\n\n";
  // A command that neither runs nor has visible children has no usage to show, so only its
  // description is returned.
  if (command.runnable() || !visibleCommands(command).empty()) out += usageText(command);
  return out;
}

}  // namespace tovi::cli
