// Keeps the built-in skill documents true to the program: every `tovi-cli ...` command line
// they show must name commands and flags that the command tree has, and every exit status
// they name must be one the program can end with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/default_commands.h"
#include "cli/flag_scope.h"
#include "root/root.h"

namespace {

namespace fs = std::filesystem;
using tovi::cli::Command;

const fs::path kSkillData = SKILL_DOCS_DIR;

// A piece of code found in a document: the text of a code-block line (continuations joined)
// or of an inline code span, and the document line where it starts.
struct CodeText {
  std::string text;
  int line = 0;
  bool inlineSpan = false;
};

std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool isFence(const std::string& line) {
  const auto start = line.find_first_not_of(" \t");
  return start != std::string::npos && (line.compare(start, 3, "```") == 0 || line.compare(start, 3, "~~~") == 0);
}

// Code-block lines (a trailing backslash joins the next line) and inline code spans elsewhere.
std::vector<CodeText> codeTexts(const std::vector<std::string>& lines) {
  std::vector<CodeText> out;
  bool inBlock = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (isFence(lines[i])) {
      inBlock = !inBlock;
      continue;
    }
    if (inBlock) {
      std::string text = lines[i];
      while (!text.empty() && text.back() == '\\' && i + 1 < lines.size() && !isFence(lines[i + 1])) {
        text.pop_back();
        text += " " + lines[++i];
      }
      out.push_back({text, lineNo, false});
      continue;
    }
    for (size_t open = lines[i].find('`'); open != std::string::npos;) {
      const size_t close = lines[i].find('`', open + 1);
      if (close == std::string::npos) break;
      out.push_back({lines[i].substr(open + 1, close - open - 1), lineNo, true});
      open = lines[i].find('`', close + 1);
    }
  }
  return out;
}

// Shell-like words: blanks separate them, quotes keep blanks inside one word.
std::vector<std::string> shellWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  char quote = 0;
  bool inWord = false;
  for (const char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
      word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      word += c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// Markdown tables write a bar inside a cell as "\|".
std::string unescapeBars(std::string word) {
  for (size_t at = word.find("\\|"); at != std::string::npos; at = word.find("\\|", at)) word.erase(at, 1);
  return word;
}

// The words of one invocation, from just after the program word up to where the shell runs
// something else: a pipe, a list operator, a redirection, a comment, or the ")" or ";" that
// closes a word ("--wait)" still belongs to it).
std::vector<std::string> invocationWords(const std::vector<std::string>& words, size_t start) {
  static const std::vector<std::string> separators = {"|", "||", "&&", ";", "&", ">", ">>", "2>", "2>&1", "<"};
  std::vector<std::string> out;
  for (size_t i = start; i < words.size(); ++i) {
    std::string word = unescapeBars(words[i]);
    if (std::find(separators.begin(), separators.end(), word) != separators.end() || word.front() == '#') break;
    // Brackets mark optional parts in synopses: [--dir D] checks as --dir D.
    if (word.front() == '[' && word.size() > 1) word.erase(0, 1);
    if (word.back() == ']' && word.size() > 1) word.pop_back();
    const bool closes = word.back() == ')' || word.back() == ';';
    if (closes) word.pop_back();
    if (!word.empty()) out.push_back(word);
    if (closes) break;
  }
  return out;
}

bool isFlagWord(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

// A word that only stands for an argument: <appid>, [name], "...", $VAR.
bool isPlaceholder(const std::string& word) { return std::string("<[\"'$.{").find(word.front()) != std::string::npos; }

// What the command makes of a flag: whether it has it (declared, inherited or built in) and
// whether it is a switch, which takes no value word.
struct FlagUse {
  bool known = false;
  bool isSwitch = false;
};

FlagUse flagUse(const Command& command, const std::string& name, char shorthand) {
  const tovi::cli::FlagSet builtins = tovi::cli::builtinFlags(command);
  const tovi::cli::Flag* flag = name.empty() ? command.lookupShorthand(shorthand) : command.lookupFlag(name);
  if (!flag) flag = name.empty() ? builtins.findShorthand(shorthand) : builtins.find(name);
  return flag ? FlagUse{true, flag->isSwitch()} : FlagUse{};
}

// Checks one flag word against the command; returns the problem, or empty. needsValue tells
// whether the next word is the flag's value.
std::string checkFlag(const Command& command, const std::string& word, bool& needsValue) {
  needsValue = false;
  if (word.rfind("--", 0) == 0) {
    const std::string name = word.substr(2, word.find('=') - 2);
    const FlagUse use = flagUse(command, name, 0);
    if (!use.known) return "no flag --" + name + " on '" + command.commandPath() + "'";
    needsValue = !use.isSwitch && word.find('=') == std::string::npos;
    return {};
  }
  // -o json, -vv: shorthands; a shorthand that takes a value ends the word.
  for (size_t i = 1; i < word.size(); ++i) {
    const FlagUse use = flagUse(command, {}, word[i]);
    if (!use.known) return "no flag -" + std::string(1, word[i]) + " on '" + command.commandPath() + "'";
    if (!use.isSwitch) {
      needsValue = i + 1 == word.size();
      break;
    }
  }
  return {};
}

// Walks one invocation (the words after the program word) from the given command: the command
// path, then the flags up to its end. Leaves command at the command the path names; returns
// the problems.
std::vector<std::string> checkInvocation(Command*& command, const std::vector<std::string>& words) {
  std::vector<std::string> problems;
  // After "get|apps|search" the flags may belong to any of the alternatives.
  std::vector<Command*> alternatives = {command};
  bool inPath = true;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (isFlagWord(word)) {
      std::string problem;
      bool needsValue = false;
      for (const Command* candidate : alternatives)
        if ((problem = checkFlag(*candidate, word, needsValue)).empty()) break;
      if (!problem.empty()) problems.push_back(problem);
      if (needsValue) ++i;
      continue;
    }
    if (!inPath) continue;
    // Alternatives each must exist; they end the path.
    if (word.find('|') != std::string::npos && !isPlaceholder(word)) {
      std::vector<Command*> found;
      for (const auto& name : split(word, '|')) {
        if (Command* child = command->findCommand(name))
          found.push_back(child);
        else
          problems.push_back("no command '" + name + "' under '" + command->commandPath() + "'");
      }
      if (!found.empty()) alternatives = found;
      command = alternatives.front();
      inPath = false;
      continue;
    }
    if (Command* child = command->findCommand(word)) {
      command = child;
      alternatives = {command};
      continue;
    }
    // The first word that names no subcommand ends the path. Under a group it names a command
    // that does not exist, whose flags cannot be judged.
    inPath = false;
    if (!command->commands().empty() && !isPlaceholder(word)) {
      problems.push_back("no command '" + word + "' under '" + command->commandPath() + "'");
      break;
    }
  }
  return problems;
}

bool isProgramWord(const std::string& word) {
  const std::string program = "tovi-cli";
  // tovi-cli, or the start of a command substitution: $(tovi-cli, ID=$(tovi-cli
  return word == program || (word.size() > program.size() && word.ends_with("(" + program));
}

// Every exit status the text names ("exit 3", "exit codes 0-5", "exit status 2 or 4") must be
// one of the program's: 0 to 5.
std::vector<std::string> checkExitStatuses(const std::string& line) {
  static const std::regex mention(
      R"((?:exit|退出码)(?:\s+(?:code|status)(?:e?s)?)?[\s:=]*((?:\d+(?:\s*(?:,|/|-|–|to|or|and)\s*)?)+))",
      std::regex::icase);
  static const std::regex number(R"(\d+)");
  std::vector<std::string> problems;
  for (std::sregex_iterator it(line.begin(), line.end(), mention), end; it != end; ++it) {
    const std::string numbers = (*it)[1];
    for (std::sregex_iterator n(numbers.begin(), numbers.end(), number); n != end; ++n)
      if (std::stoi(n->str()) > 5) problems.push_back("exit status " + n->str() + " is not one of 0-5");
  }
  return problems;
}

// The problems of one document, each as "line: problem" followed by the code it is about;
// counts the tovi-cli invocations it shows.
std::vector<std::string> checkDocument(Command& root, const std::vector<std::string>& lines, int& invocations) {
  std::vector<std::string> out;
  // A span of flags alone (`--page N`) belongs to the last command named on its line.
  Command* lineCommand = nullptr;
  int commandLine = 0;
  for (const auto& code : codeTexts(lines)) {
    const auto words = shellWords(code.text);
    std::vector<std::string> problems;
    if (code.inlineSpan && code.line == commandLine && lineCommand && !words.empty() && isFlagWord(words[0])) {
      Command* command = lineCommand;
      problems = checkInvocation(command, invocationWords(words, 0));
    }
    for (size_t i = 0; i < words.size(); ++i) {
      if (!isProgramWord(words[i])) continue;
      ++invocations;
      Command* command = &root;
      const auto found = checkInvocation(command, invocationWords(words, i + 1));
      problems.insert(problems.end(), found.begin(), found.end());
      lineCommand = found.empty() ? command : nullptr;  // flags of a faulty command cannot be judged
      commandLine = code.line;
    }
    for (const auto& problem : problems)
      out.push_back(std::to_string(code.line) + ": " + problem + "\n    " + code.text);
  }
  for (size_t i = 0; i < lines.size(); ++i)
    for (const auto& problem : checkExitStatuses(lines[i]))
      out.push_back(std::to_string(i + 1) + ": " + problem + "\n    " + lines[i]);
  return out;
}

std::vector<fs::path> skillDocuments() {
  std::vector<fs::path> docs;
  for (const auto& entry : fs::recursive_directory_iterator(kSkillData))
    if (entry.is_regular_file() && entry.path().extension() == ".md") docs.push_back(entry.path());
  std::sort(docs.begin(), docs.end());
  return docs;
}

class SkillDocsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tovi::root::newRootCommand(context);
    tovi::cli::addDefaultCommands(*root);
  }
  tovi::cliutil::Context context;
  std::unique_ptr<Command> root;
};

TEST_F(SkillDocsTest, TheThreeDocumentsExist) {
  for (const char* doc :
       {"tovi-cli/SKILL.md", "tovi-cli/references/mcp_tools_guide.md", "tovi-cli/references/zlt_guide.md"})
    EXPECT_TRUE(fs::is_regular_file(kSkillData / doc)) << doc;
}

TEST_F(SkillDocsTest, SkillFrontMatterNamesTheSkillAndDescribesItAtLength) {
  const auto lines = readLines(kSkillData / "tovi-cli/SKILL.md");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "---");
  EXPECT_EQ(lines[1], "name: tovi-cli");
  ASSERT_EQ(lines[2].rfind("description: \"", 0), 0u) << lines[2];
  EXPECT_EQ(lines[2].back(), '"');
  EXPECT_GT(lines[2].size() - std::string("description: \"\"").size(), 60u) << "skill list shows it shortened";
  EXPECT_EQ(lines[3], "---");
}

TEST_F(SkillDocsTest, EveryCommandFlagAndExitStatusNamedExists) {
  int invocations = 0;
  for (const auto& doc : skillDocuments()) {
    const std::string where = fs::relative(doc, kSkillData).string();
    for (const auto& problem : checkDocument(*root, readLines(doc), invocations))
      ADD_FAILURE() << where << ":" << problem;
  }
  EXPECT_GT(invocations, 50) << "the documents should show the commands they describe";
}

// The checker itself, on lines that must and must not pass.
TEST_F(SkillDocsTest, CheckerFindsUnknownCommandsAndFlags) {
  struct Case {
    std::string line;
    size_t problems;
  };
  const std::vector<Case> cases = {
      {"tovi-cli apps get 730 --output json | jq .base.name", 0},
      {"ID=$(tovi-cli apps search hades -o json | jq .data[0])", 0},
      {"tovi-cli -o json apps get 730", 0},
      {"tovi-cli -vv zlt ask submit --question \"Is it fun, really?\" --wait", 0},
      {"tovi-cli zlt ask submit --response-language zh --layer1-min a=1", 0},
      {"tovi-cli apps <cmd> --help", 0},
      {"tovi-cli apps fetch 730", 1},
      {"tovi-cli apps get 730 --colour red", 1},
      {"tovi-cli developers get Acme --type developer", 1},
      {"tovi-cli apps get 730 -x", 1},
      {"tovi-cli zlt ask nosuch --nosuch", 1},
      {"tovi-cli apps get 730 | jq --nosuch", 0},
      {"tovi-cli apps get 730 --nosuch)", 1},
      {"tovi-cli developers get\\|apps\\|search [--page N] [--nosuch]", 1},
      {"tovi-cli developers get|fetch", 1},
      {"tovi-cli analytics revenue --start D --end D [--granularity daily\\|weekly]", 0},
  };
  for (const auto& c : cases) {
    const auto words = shellWords(c.line);
    ASSERT_TRUE(isProgramWord(words[0])) << c.line;
    Command* command = root.get();
    EXPECT_EQ(checkInvocation(command, invocationWords(words, 1)).size(), c.problems) << c.line;
  }
  struct DocCase {
    std::vector<std::string> lines;
    size_t problems;
  };
  const std::vector<DocCase> docs = {
      {{"| `tovi-cli apps list` | `--page N`, `--released` |"}, 0},
      {{"| `tovi-cli demos list` | `--ai-content` |"}, 1},
      {{"`tovi-cli demos list` differs from `apps list`:", "it has no `--ai-content`."}, 0},
      {{"| `tovi-cli demos fetch` | `--ai-content` |"}, 1},
      {{"```bash", "tovi-cli apps get 730 \\", "  --nosuch", "```"}, 1},
      {{"```bash", "tovi-cli apps get 730", "--nosuch", "```"}, 0},
      {{"Ends with exit status 7."}, 1},
  };
  for (const auto& d : docs) {
    int invocations = 0;
    EXPECT_EQ(checkDocument(*root, d.lines, invocations).size(), d.problems) << d.lines[0];
  }
  EXPECT_TRUE(checkExitStatuses("exit codes 0–5; exit 2 = fan-out failed; exit status 3 or 4").empty());
  EXPECT_EQ(checkExitStatuses("exit code 7").size(), 1u);
  EXPECT_EQ(checkExitStatuses("Exit codes: 0, 2, 6").size(), 1u);
}

}  // namespace
