/*
 * Gives a root that has subcommands the built-in help, completion and hidden completion-callback
 * commands, each registered lazily so it is built only when first used, and each only under a name
 * not already taken. The help command walks the tree along its words and prints the help of the
 * command reached, or an unknown-topic notice followed by the root's help.
 */
#include "cli/default_commands.h"

#include <ostream>

#include "cli/command.h"
#include "cli/completion.h"
#include "cli/help.h"
#include "cli/parse.h"
#include "text/quote.h"

namespace tovi::cli {
namespace {

std::unique_ptr<Command> newHelpCommand(const Command& root) {
  auto command = std::make_unique<Command>("help [command]", "Help about any command");
  command->longHelp = "Help prints the help of any command of the application.\nType " + root.name() +
                      " help [path to command] for the full details.";
  command->run = [](Command& self, const std::vector<std::string>& args) {
    Command& root = self.root();
    const Walk walk = walkToCommand(root, args);
    // Only a walk that stops at the root counts as an unknown topic; one that stops deeper still
    // prints the help of the deepest command reached.
    if (walk.command == &root && walk.stoppedAt) {
      std::string topic;
      // Joins the typed words with single spaces, so help foo bar reports the topic foo bar.
      for (const std::string& word : args) topic += (topic.empty() ? "" : " ") + word;
      self.out() << "Unknown help topic " << text::quote(topic) << "\n" << helpText(root);
      return;
    }
    self.out() << helpText(*walk.command);
  };
  return command;
}

}  // namespace

void addDefaultCommands(Command& root) {
  if (!root.hasCommands()) return;
  // Declared only: most runs use none of them.
  if (root.findCommand("help") == nullptr) root.addLazyCommand("help", {}, [&root] { return newHelpCommand(root); });
  if (root.findCommand("completion") == nullptr) root.addLazyCommand("completion", {}, newCompletionCommand);
  if (root.findCommand(kCompleteCommandName) == nullptr) {
    root.addLazyCommand(std::string(kCompleteCommandName), {}, newCompleteCommand);
  }
}

}  // namespace tovi::cli
