/*
 * Writes Markdown reference pages for a command tree: documentedCommands gathers the root and its
 * documented descendants depth first, markdownFileName names each page, and writeMarkdownPage
 * emits one page's sections and SEE ALSO links through the caller's link mapping. Flag blocks
 * reuse the same listings as the help text.
 */
#include "cli/markdown.h"

#include <algorithm>
#include <ostream>

#include <fmt/format.h>

#include "cli/command.h"
#include "cli/usage.h"

namespace tovi::cli {
namespace {

void writeFlagBlock(std::ostream& out, std::string_view heading, const std::string& usages) {
  // A command without flags of that kind gets no empty heading.
  if (usages.empty()) return;
  // Each listing line ends with a newline, so the closing fence lands on its own line.
  out << "### " << heading << "\n\n```\n" << usages << "```\n\n";
}

// The built-in help command gets no page and no link.
bool isHelpCommand(const Command& command) {
  // Only a direct child of the root named help matches, so a deeper command of that name still
  // gets a page.
  return command.parent() != nullptr && command.parent()->parent() == nullptr && command.name() == "help";
}

void collectDocumented(const Command& command, std::vector<const Command*>& pages) {
  pages.push_back(&command);
  for (const auto& child : command.commands()) {
    // Skipping a hidden child also skips every command below it.
    if (child->hidden || isHelpCommand(*child)) continue;
    collectDocumented(*child, pages);
  }
}

}  // namespace

std::string markdownFileName(const Command& command) {
  std::string name = command.commandPath();
  // A command at path "a b" gets the page "a_b.md".
  std::replace(name.begin(), name.end(), ' ', '_');
  return name + ".md";
}

std::vector<const Command*> documentedCommands(const Command& root) {
  std::vector<const Command*> pages;
  collectDocumented(root, pages);
  return pages;
}

void writeMarkdownPage(const Command& command, std::ostream& out,
                       const std::function<std::string(const std::string&)>& linkHandler) {
  out << "## " << command.commandPath() << "\n\n";
  if (!command.shortHelp.empty()) out << command.shortHelp << "\n\n";
  if (!command.longHelp.empty()) out << "### Synopsis\n\n" << command.longHelp << "\n\n";
  if (command.runnable()) out << "```\n" << useLine(command) << "\n```\n\n";
  if (!command.example.empty()) out << "### Examples\n\n```\n" << command.example << "\n```\n\n";
  writeFlagBlock(out, "Options", localFlagUsages(command));
  writeFlagBlock(out, "Options inherited from parent commands", inheritedFlagUsages(command));

  std::vector<const Command*> children = visibleCommands(command);
  // The help command is dropped here too, so no link points at a page that documentedCommands
  // never lists.
  std::erase_if(children, [](const Command* c) { return isHelpCommand(*c); });
  const Command* parent = command.parent();
  // A root with no listed children has nothing to link to, so it gets no SEE ALSO section; any
  // other command links at least to its parent.
  if (parent == nullptr && children.empty()) return;
  out << "### SEE ALSO\n\n";
  const auto seeAlso = [&](const Command& c) {
    out << fmt::format("* [{}]({})\t - {}\n", c.commandPath(), linkHandler(markdownFileName(c)), c.shortHelp);
  };
  if (parent != nullptr) seeAlso(*parent);
  for (const Command* child : children) seeAlso(*child);
}

}  // namespace tovi::cli
