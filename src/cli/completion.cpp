#include "cli/completion.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli/args.h"
#include "cli/flag_scope.h"
#include "cli/help.h"
#include "cli/parse.h"
#include "cli/usage.h"
#include "errors/errors.h"

namespace tovi::cli {
namespace {

// What the callback prints, as its only line, for the value of a flag that takes a file or a
// folder: the scripts then offer the shell's own file or folder names.
constexpr std::string_view kFileValue = ":file";
constexpr std::string_view kFolderValue = ":folder";

// A shell function name made of the program's name.
std::string identifier(std::string_view program) {
  std::string id(program);
  for (char& c : id) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return id;
}

// A flag's file or folder value gets the shell's own names; for anything else that has no
// candidates (arguments, other values) bash offers file names, as it always did.
constexpr const char* kBash = R"SCRIPT(# bash completion for {prog}
_{id}_complete() {{
    local cur="${{COMP_WORDS[COMP_CWORD]}}"
    local IFS=$'\n'
    local candidates
    candidates="$({prog} {callback} "${{COMP_WORDS[@]:1:COMP_CWORD}}" 2>/dev/null)"
    case "${{candidates}}" in
        {file})
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "${{cur}}")) ;;
        {folder})
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "${{cur}}")) ;;
        *)
            COMPREPLY=($(compgen -W "${{candidates}}" -- "${{cur}}")) ;;
    esac
}}
complete -o default -F _{id}_complete {prog}
)SCRIPT";

constexpr const char* kZsh = R"SCRIPT(#compdef {prog}
# zsh completion for {prog}
_{id}() {{
    local -a candidates
    candidates=("${{(@f)$({prog} {callback} "${{(@)words[2,CURRENT]}}" 2>/dev/null)}}")
    candidates=(${{candidates:#}})
    case "${{candidates[*]}}" in
        {file}) _files ;;
        {folder}) _files -/ ;;
        *) compadd -a candidates ;;
    esac
}}
if [[ "${{funcstack[1]}}" == "_{id}" ]]; then
    _{id} "$@"
else
    compdef _{id} {prog}
fi
)SCRIPT";

constexpr const char* kFish = R"SCRIPT(# fish completion for {prog}
function __{id}_complete
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l current (commandline -ct)
    set -l candidates ({prog} {callback} $tokens "$current" 2>/dev/null)
    switch "$candidates"
        case {file}
            __fish_complete_path "$current"
        case {folder}
            __fish_complete_directories "$current"
        case '*'
            string join \n -- $candidates
    end
end
complete -c {prog} -f -a '(__{id}_complete)'
)SCRIPT";

// PowerShell drops empty native arguments, so an empty current word goes out as "". Without
// candidates it offers paths itself, so the file and folder markers are left out.
constexpr const char* kPowerShell = R"SCRIPT(# powershell completion for {prog}
Register-ArgumentCompleter -Native -CommandName '{prog}' -ScriptBlock {{
    param($wordToComplete, $commandAst, $cursorPosition)
    $words = @($commandAst.CommandElements | Select-Object -Skip 1 | ForEach-Object {{ $_.ToString() }})
    if ($wordToComplete -eq '') {{ $words += '""' }}
    & '{prog}' {callback} @words 2>$null | Where-Object {{ -not $_.StartsWith(':') }} | ForEach-Object {{
        [System.Management.Automation.CompletionResult]::new($_, $_, 'ParameterValue', $_)
    }}
}}
)SCRIPT";

struct Script {
  std::string_view shell;
  const char* text;
};
constexpr Script kScripts[] = {{"bash", kBash}, {"zsh", kZsh}, {"fish", kFish}, {"powershell", kPowerShell}};

std::vector<std::string> flagCandidates(const Command& command, std::string_view prefix) {
  const FlagSet builtins = builtinFlags(command);
  std::vector<const Flag*> flags = ownFlags(command);
  const std::vector<const Flag*> inherited = inheritedFlags(command);
  flags.insert(flags.end(), inherited.begin(), inherited.end());
  for (const Flag& flag : builtins.all()) flags.push_back(&flag);
  std::vector<std::string> names;
  for (const Flag* flag : flags) {
    const std::string word = "--" + flag->name;
    if (word.starts_with(prefix)) names.push_back(word);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The word is the flag's value: the marker of a path, else nothing to offer.
std::vector<std::string> valueCandidates(const Flag& flag) {
  switch (flag.path) {
    case PathValue::file: return {std::string(kFileValue)};
    case PathValue::folder: return {std::string(kFolderValue)};
    case PathValue::none: break;
  }
  return {};
}

// The completion script of one shell for a program of that name.
std::string completionScript(std::string_view shell, std::string_view program) {
  const auto script =
      std::find_if(std::begin(kScripts), std::end(kScripts), [&](const Script& s) { return s.shell == shell; });
  if (script == std::end(kScripts)) throw errors::Error(fmt::format("no completion script for shell {}", shell));
  return fmt::format(fmt::runtime(script->text), fmt::arg("prog", program), fmt::arg("id", identifier(program)),
                     fmt::arg("callback", kCompleteCommandName), fmt::arg("file", kFileValue),
                     fmt::arg("folder", kFolderValue));
}

// Candidates for the last of the words typed after the program name (an empty last word
// completes a new one): subcommand names, "--" flag names when the word starts with "-", or the
// path marker when it is the value of a flag that takes a file or folder.
std::vector<std::string> completionCandidates(Command& root, const std::vector<std::string>& words) {
  std::vector<std::string> before(words);
  std::string current;
  if (!before.empty()) {
    current = before.back();
    before.pop_back();
  }
  if (current == "\"\"") current.clear();  // the empty word as PowerShell sends it

  const Walk walk = walkToCommand(root, before);
  if (!before.empty() && before.back().starts_with("-")) {
    if (const Flag* flag = flagTakingNextWord(*walk.command, before.back())) return valueCandidates(*flag);
  }
  if (current.starts_with("-")) return flagCandidates(*walk.command, current);
  if (walk.stoppedAt) return {};  // past the command path only arguments follow
  std::vector<std::string> names;
  for (const Command* child : visibleCommands(*walk.command)) {
    if (child->name().starts_with(current)) names.push_back(child->name());
  }
  return names;
}

std::unique_ptr<Command> newShellCommand(std::string_view shell) {
  auto command =
      std::make_unique<Command>(std::string(shell), fmt::format("Generate the autocompletion script for {}", shell));
  command->longHelp = fmt::format(
      "Generate the autocompletion script for {0}.\n\n"
      "The script completes command names and flags. Load it from your {0} start-up files, for example by\n"
      "saving the output of this command where {0} looks for completion scripts.",
      shell);
  command->args = noArgs();
  command->run = [shell](Command& self, const std::vector<std::string>&) {
    self.out() << completionScript(shell, self.root().name());
  };
  return command;
}

}  // namespace

std::unique_ptr<Command> newCompletionCommand() {
  auto command = std::make_unique<Command>("completion", "Generate the autocompletion script for the specified shell");
  command->longHelp =
      "Generate the autocompletion script for the specified shell.\n"
      "See each subcommand's help for how to use the generated script.";
  command->args = noArgs();
  command->run = [](Command& self, const std::vector<std::string>&) { self.out() << helpText(self); };
  for (const Script& script : kScripts) command->addCommand(newShellCommand(script.shell));
  return command;
}

std::unique_ptr<Command> newCompleteCommand() {
  auto command = std::make_unique<Command>(std::string(kCompleteCommandName) + " [words...]",
                                           "Print completion candidates for the words typed so far");
  command->hidden = true;
  command->disableFlagParsing = true;
  command->run = [](Command& self, const std::vector<std::string>& words) {
    for (const std::string& candidate : completionCandidates(self.root(), words)) self.out() << candidate << "\n";
  };
  return command;
}

}  // namespace tovi::cli
