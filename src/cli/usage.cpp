/*
 * Produces the pieces shared by the help text and the Markdown pages: the use line, the
 * name-sorted visible children, and aligned flag listings. The local listing merges the command's
 * own flags with the built-in ones computed for it; the inherited listing comes from the flag
 * scope.
 */
#include "cli/usage.h"

#include <algorithm>

#include <fmt/format.h>

#include "cli/flag_scope.h"

namespace tovi::cli {
namespace {

// Continuation lines of a usage text line up under its first line.
std::string indentContinuations(const std::string& text, size_t indent) {
  std::string out;
  for (char c : text) {
    out += c;
    // Each line of a multi-line usage text after the first starts at the description column.
    if (c == '\n') out.append(indent, ' ');
  }
  return out;
}

// One line per flag, sorted by name, each ending with a newline:
// "  -o, --output string   Output format (default \"table\")".
std::string flagUsages(std::vector<const Flag*> flags) {
  std::sort(flags.begin(), flags.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  std::vector<std::string> heads;
  size_t width = 0;
  for (const Flag* flag : flags) {
    // Six leading blanks put "--" in the same column as in "  -o, --", so the long names line up
    // whether or not a flag has a shorthand.
    std::string head = flag->shorthand == '\0' ? fmt::format("      --{}", flag->name)
                                               : fmt::format("  -{}, --{}", flag->shorthand, flag->name);
    if (const std::string type = flag->typeWord(); !type.empty()) head += " " + type;
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  constexpr size_t gap = 3;
  std::string out;
  for (size_t i = 0; i < flags.size(); ++i) {
    std::string usage = flags[i]->usage;
    if (const std::string shown = flags[i]->defaultText(); !shown.empty()) usage += " (default " + shown + ")";
    // For a widest head "  -o, --output string" (21 characters), every description starts at
    // column 24, three blanks after the longest head.
    out += heads[i] + std::string(width - heads[i].size() + gap, ' ') + indentContinuations(usage, width + gap) + "\n";
  }
  return out;
}

}  // namespace

std::string useLine(const Command& command) {
  std::string line = command.parent() == nullptr ? command.use : command.parent()->commandPath() + " " + command.use;
  // A use text that already places "[flags]" keeps it where it was written.
  if (line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

std::string localFlagUsages(const Command& command) {
  const FlagSet builtins = builtinFlags(command);
  std::vector<const Flag*> flags = ownFlags(command);
  // The pointers into builtins stay valid because flagUsages returns before builtins goes out of
  // scope.
  for (const Flag& flag : builtins.all()) flags.push_back(&flag);
  return flagUsages(std::move(flags));
}

std::string inheritedFlagUsages(const Command& command) { return flagUsages(inheritedFlags(command)); }

std::vector<const Command*> visibleCommands(const Command& command) {
  std::vector<const Command*> visible;
  for (const auto& child : command.commands()) {
    if (!child->hidden) visible.push_back(child.get());
  }
  // Sorting by name makes the listing independent of the order in which the children were added.
  std::sort(visible.begin(), visible.end(), [](const Command* a, const Command* b) { return a->name() < b->name(); });
  return visible;
}

}  // namespace tovi::cli
