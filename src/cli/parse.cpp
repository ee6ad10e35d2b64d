/*
 * Parses a command line in two passes. walkToCommand follows the leading non-flag words down the
 * command tree and records the positions of the words that named commands. FlagParser then rereads
 * all the words for the found command, skipping those positions, applying flag values and
 * collecting positional arguments. flagTakingNextWord lets the first pass step over a flag's value
 * word so that it is not taken for a command name. At a root with subcommands and no argument
 * check, a stray word is reported as an unknown command, with suggestions, before any flag error.
 */
#include "cli/parse.h"

#include <algorithm>

#include <fmt/format.h>

#include "cli/flag_scope.h"
#include "cli/suggest.h"
#include "errors/errors.h"
#include "text/quote.h"

namespace tovi::cli {
namespace {

// A lone "-" is not a flag word, so it is kept as a positional argument.
bool isFlagWord(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

[[noreturn]] void throwUnknownCommand(const Command& root, const std::string& word) {
  std::string message = fmt::format("unknown command {} for {}", text::quote(word), text::quote(root.commandPath()));
  const std::vector<std::string> suggestions = suggestionsFor(root, word);
  if (!suggestions.empty()) {
    message += "\n\nDid you mean this?";
    for (const std::string& name : suggestions) message += "\n\t" + name;
  }
  throw errors::Error(message);
}

// The root takes no positional arguments unless it declares a check: a word there is a mistyped command.
bool rootRejectsArgs(const Command& command) {
  return command.parent() == nullptr && !command.args && command.hasCommands();
}

void applyValue(Flag& flag, std::string_view text) {
  try {
    flag.set(text);
  } catch (const errors::Error&) {
    // The message names the flag as the user could write it: "--limit", or "-l, --limit" when it
    // has a shorthand.
    const std::string shown =
        flag.shorthand == '\0' ? "--" + flag.name : fmt::format("-{}, --{}", flag.shorthand, flag.name);
    errors::rethrowWrapped(fmt::format("invalid argument {} for {} flag", text::quote(text), text::quote(shown)));
  }
}

class FlagParser {
 public:
  FlagParser(Command& command, const std::vector<std::string>& words, const std::vector<size_t>& nameIndices)
      : command_(command), builtins_(builtinFlags(command)), words_(words), nameIndices_(nameIndices) {}

  CommandLine parse() {
    CommandLine line{&command_, {}, false, false};
    // With flag parsing turned off, every word except the command names becomes an argument.
    bool flagsEnded = command_.disableFlagParsing;
    for (index_ = 0; index_ < words_.size(); ++index_) {
      // Command-name words were already used up by the walk.
      if (isName(index_)) continue;
      const std::string& word = words_[index_];
      if (flagsEnded || !isFlagWord(word)) {
        line.args.push_back(word);
      } else if (word == "--") {
        flagsEnded = true;
      } else if (word[1] == '-') {
        parseLong(word);
      } else {
        parseShortRun(word);
      }
    }
    // Read after all the words, so the last value given wins; a command without a Bool flag of
    // that name reports false.
    line.helpRequested = switchedOn("help");
    line.versionRequested = switchedOn("version");
    return line;
  }

 private:
  // binary_search needs ascending positions, which walkToCommand provides by recording them in
  // word order.
  bool isName(size_t i) const { return std::binary_search(nameIndices_.begin(), nameIndices_.end(), i); }

  // The next word as a flag's value; never a word that named a command.
  std::optional<std::string> nextWord() {
    // Refusing a command-name position keeps a value-taking flag from swallowing the name of a
    // command.
    if (index_ + 1 >= words_.size() || isName(index_ + 1)) return std::nullopt;
    return words_[++index_];
  }

  Flag* findLong(std::string_view name) {
    Flag* flag = command_.lookupFlag(name);
    // A flag that the command finds shadows a built-in flag of the same name.
    return flag != nullptr ? flag : builtins_.find(name);
  }

  Flag* findShort(char shorthand) {
    Flag* flag = command_.lookupShorthand(shorthand);
    return flag != nullptr ? flag : builtins_.findShorthand(shorthand);
  }

  bool switchedOn(std::string_view name) {
    const Flag* flag = findLong(name);
    // The kind check guards std::get, which would throw for a non-bool value.
    return flag != nullptr && flag->kind == FlagKind::Bool && std::get<bool>(flag->value);
  }

  void parseLong(const std::string& word) {
    const std::string_view body = std::string_view(word).substr(2);
    const size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    // "--=x" leaves an empty name.
    if (name.empty()) throw errors::Error("bad flag syntax: " + word);
    Flag* flag = findLong(name);
    if (flag == nullptr) throw errors::Error(fmt::format("unknown flag: --{}", name));
    // "--name=value" takes the text after the first '=', even for a switch, so "--verbose=false"
    // turns a switch off.
    if (equals != std::string_view::npos) {
      applyValue(*flag, body.substr(equals + 1));
    } else if (flag->isSwitch()) {
      flag->setWithoutValue();
    } else if (const auto value = nextWord()) {
      applyValue(*flag, *value);
    } else {
      throw errors::Error(fmt::format("flag needs an argument: --{}", name));
    }
  }

  // "-abc": switches in a row; a flag that takes a value takes the rest of the word, or the next word.
  void parseShortRun(const std::string& word) {
    // Examples: "-vl5" sets switch v, then gives l the value "5"; "-l=5" gives l "5"; "-vl" with a
    // value-taking l takes the next word.
    const std::string_view run = std::string_view(word).substr(1);
    for (size_t i = 0; i < run.size(); ++i) {
      const std::string_view rest = run.substr(i);
      Flag* flag = findShort(rest[0]);
      if (flag == nullptr) throw errors::Error(fmt::format("unknown shorthand flag: '{}' in -{}", rest[0], rest));
      // "=" right after a letter gives that flag the rest of the word, even when the flag is a
      // switch.
      if (rest.size() > 1 && rest[1] == '=') {
        applyValue(*flag, rest.substr(2));
        return;
      }
      if (flag->isSwitch()) {
        flag->setWithoutValue();
        continue;
      }
      if (rest.size() > 1) {
        applyValue(*flag, rest.substr(1));
      } else if (const auto value = nextWord()) {
        applyValue(*flag, *value);
      } else {
        throw errors::Error(fmt::format("flag needs an argument: '{}' in -{}", rest[0], rest));
      }
      // A value-taking flag ends the run, because the later letters were its value.
      return;
    }
  }

  Command& command_;
  FlagSet builtins_;
  const std::vector<std::string>& words_;
  const std::vector<size_t>& nameIndices_;
  size_t index_ = 0;
};

}  // namespace

// Mirrors the parser's rules without applying anything. For "-vl", switch v passes and l, the last
// letter, takes the next word. For "-lv", l finds its value inside the word, so none is returned.
// An unknown letter also returns none.
const Flag* flagTakingNextWord(const Command& command, std::string_view word) {
  if (word.starts_with("--")) {
    const std::string_view body = word.substr(2);
    if (body.find('=') != std::string_view::npos) return nullptr;
    const Flag* flag = command.lookupFlag(body);
    return flag != nullptr && !flag->isSwitch() ? flag : nullptr;
  }
  const std::string_view run = word.substr(1);
  for (size_t i = 0; i < run.size(); ++i) {
    const Flag* flag = command.lookupShorthand(run[i]);
    if (flag == nullptr || (i + 1 < run.size() && run[i + 1] == '=')) return nullptr;
    if (!flag->isSwitch()) return i + 1 == run.size() ? flag : nullptr;
  }
  return nullptr;
}

Walk walkToCommand(Command& root, const std::vector<std::string>& words) {
  Walk walk{&root, {}, std::nullopt};
  // A command that turns flag parsing off ends the walk, so its later words stay its arguments.
  for (size_t i = 0; i < words.size() && !walk.command->disableFlagParsing; ++i) {
    const std::string& word = words[i];
    if (word == "--") break;
    if (isFlagWord(word)) {
      // Skipping the value word keeps a value that happens to equal a subcommand name from being
      // walked into.
      if (flagTakingNextWord(*walk.command, word) != nullptr) ++i;
      continue;
    }
    Command* child = walk.command->findCommand(word);
    if (child == nullptr) {
      // Below the root, this word later becomes the command's first positional argument.
      walk.stoppedAt = i;
      break;
    }
    walk.command = child;
    walk.nameIndices.push_back(i);
  }
  return walk;
}

CommandLine parseCommandLine(Command& root, const std::vector<std::string>& words) {
  const Walk walk = walkToCommand(root, words);
  Command& command = *walk.command;
  // A mistyped command name is reported before any flag error.
  if (rootRejectsArgs(command) && walk.stoppedAt) throwUnknownCommand(command, words[*walk.stoppedAt]);
  CommandLine line = FlagParser(command, words, walk.nameIndices).parse();
  // This catches words that the walk never examined, such as "foo" in "-- foo", where the walk
  // stopped at "--" without setting stoppedAt.
  if (rootRejectsArgs(command) && !line.args.empty()) throwUnknownCommand(command, line.args[0]);
  return line;
}

}  // namespace tovi::cli
