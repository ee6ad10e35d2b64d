// Markdown reference pages and the list of commands that get one.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/default_commands.h"
#include "cli/markdown.h"
#include "cli/test_tree.h"
#include "support/same_text.h"

namespace tovi::cli {
namespace {

// The callback maps a page's file name to its link target; the "ref/" prefix shows up in every SEE
// ALSO link.
std::string page(const Command& command) {
  std::ostringstream out;
  writeMarkdownPage(command, out, [](const std::string& file) { return "ref/" + file; });
  return out.str();
}

// get has a short help only, so there is no Synopsis section. The Use line sits in a code block,
// the example is kept with its indent, and SEE ALSO links the parent with the parent's short help.
TEST(MarkdownPage, RunnableLeaf) {
  testing::TestTree tree;
  EXPECT_SAME_TEXT(page(tree.find({"apps", "get"})),
                   "## tovi-cli apps get\n"
                   "\n"
                   "Get game details\n"
                   "\n"
                   "```\n"
                   "tovi-cli apps get <appid> [flags]\n"
                   "```\n"
                   "\n"
                   "### Examples\n"
                   "\n"
                   "```\n"
                   "  tovi-cli apps get 730\n"
                   "```\n"
                   "\n"
                   "### Options\n"
                   "\n"
                   "```\n"
                   "  -h, --help          help for get\n"
                   "  -l, --lang string   Language (default \"English\")\n"
                   "```\n"
                   "\n"
                   "### Options inherited from parent commands\n"
                   "\n"
                   "```\n"
                   "  -o, --output string    Output format: table, json, yaml (default \"table\")\n"
                   "  -p, --profile string   Profile name\n"
                   "  -v, --verbose count    Verbose output\n"
                   "```\n"
                   "\n"
                   "### SEE ALSO\n"
                   "\n"
                   "* [tovi-cli apps](ref/tovi-cli_apps.md)\t - Steam game data queries\n");
}

// profile has no run handler, so the page goes straight from the short help to Options with no
// usage block. SEE ALSO lists the parent first and then the children.
TEST(MarkdownPage, GroupWithoutRunHandlerHasNoUsageBlock) {
  testing::TestTree tree;
  const std::string text = page(tree.find({"profile"}));
  EXPECT_TRUE(text.starts_with("## tovi-cli profile\n\nManage API connection profiles\n\n### Options\n\n")) << text;
  EXPECT_TRUE(
      text.ends_with("### SEE ALSO\n\n* [tovi-cli](ref/tovi-cli.md)\t - Root short\n"
                     "* [tovi-cli profile list](ref/tovi-cli_profile_list.md)\t - List profiles\n"))
      << text;
}

// The root has no parent, so no inherited section appears, and the long help appears under
// Synopsis. Children are linked in name order, leaving out help and hidden gen-docs.
TEST(MarkdownPage, RootLinksChildrenByNameWithoutHelpAndHidden) {
  testing::TestTree tree;
  addDefaultCommands(*tree.root);
  const std::string text = page(*tree.root);
  EXPECT_TRUE(text.starts_with("## tovi-cli\n\nRoot short\n\n### Synopsis\n\nRoot long help.\n\n### Options\n\n```\n"))
      << text;
  EXPECT_EQ(text.find("inherited"), std::string::npos);
  EXPECT_TRUE(
      text.ends_with("### SEE ALSO\n\n"
                     "* [tovi-cli apps](ref/tovi-cli_apps.md)\t - Steam game data queries\n"
                     "* [tovi-cli completion](ref/tovi-cli_completion.md)\t - Generate the autocompletion script for "
                     "the specified shell\n"
                     "* [tovi-cli profile](ref/tovi-cli_profile.md)\t - Manage API connection profiles\n"
                     "* [tovi-cli zlt](ref/tovi-cli_zlt.md)\t - Research panel\n"))
      << text;
}

// The expected list is the root and then each subtree in turn, each child right after its parent,
// with root's children in attachment order rather than by name. Help and hidden gen-docs get no
// page. A file name is the command path joined with "_" plus ".md".
TEST(MarkdownPage, DocumentedCommandsAndFileNames) {
  testing::TestTree tree;
  addDefaultCommands(*tree.root);
  std::vector<std::string> files;
  for (const Command* command : documentedCommands(*tree.root)) files.push_back(markdownFileName(*command));
  EXPECT_EQ(files, (std::vector<std::string>{
                       "tovi-cli.md",
                       "tovi-cli_apps.md",
                       "tovi-cli_apps_get.md",
                       "tovi-cli_apps_list.md",
                       "tovi-cli_profile.md",
                       "tovi-cli_profile_list.md",
                       "tovi-cli_zlt.md",
                       "tovi-cli_zlt_ask.md",
                       "tovi-cli_completion.md",
                       "tovi-cli_completion_bash.md",
                       "tovi-cli_completion_zsh.md",
                       "tovi-cli_completion_fish.md",
                       "tovi-cli_completion_powershell.md",
                   }));
}

}  // namespace
}  // namespace tovi::cli
