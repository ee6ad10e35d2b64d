// The Markdown reference pages of a command tree.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace tovi::cli {

// One Markdown reference page for a command; linkHandler maps a page file name to its link.
void writeMarkdownPage(const Command& command, std::ostream& out,
                       const std::function<std::string(const std::string&)>& linkHandler);
// The page file name: the command path with blanks as "_", plus ".md".
std::string markdownFileName(const Command& command);
// The commands that get a page: the root and every command below it, except hidden ones and help.
std::vector<const Command*> documentedCommands(const Command& root);

}  // namespace tovi::cli
