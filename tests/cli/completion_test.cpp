// Completion candidates, and the bash script driving them in a real bash.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "cli/test_tree.h"

namespace tovi::cli {
namespace {

namespace fs = std::filesystem;

std::string complete(const std::vector<std::string>& words) {
  testing::TestTree tree;
  std::vector<std::string> line = {"__complete"};
  line.insert(line.end(), words.begin(), words.end());
  EXPECT_EQ(tree.run(line), "");
  return tree.out.str();
}

struct CandidateCase {
  std::vector<std::string> words;
  std::string candidates;
};

class Candidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(Candidates, ListsWhatFits) { EXPECT_EQ(complete(GetParam().words), GetParam().candidates); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Candidates,
    ::testing::Values(CandidateCase{{""}, "apps\ncompletion\nhelp\nprofile\nzlt\n"}, CandidateCase{{}, "apps\ncompletion\nhelp\nprofile\nzlt\n"},
                      CandidateCase{{"ap"}, "apps\n"}, CandidateCase{{"gen"}, ""},
                      CandidateCase{{"apps", ""}, "get\nlist\n"}, CandidateCase{{"-o", "json", "apps", "l"}, "list\n"},
                      CandidateCase{{"completion", ""}, "bash\nfish\npowershell\nzsh\n"},
                      CandidateCase{{"--"}, "--help\n--output\n--profile\n--verbose\n--version\n"},
                      CandidateCase{{"apps", "list", "--ti"}, "--timeout\n"},
                      CandidateCase{{"apps", "list", "--se"}, ""},
                      CandidateCase{{"zlt", "ask", "--"}, "--help\n--lang\n--output\n--profile\n--verbose\n"},
                      CandidateCase{{"apps", "list", "--limit", ""}, ""},
                      CandidateCase{{"apps", "get", "730", ""}, ""},
                      CandidateCase{{"apps", "\"\""}, "get\nlist\n"}));

TEST(CompletionCommand, PrintsAScriptPerShell) {
  for (const std::string shell : {"bash", "zsh", "fish", "powershell"}) {
    testing::TestTree tree;
    ASSERT_EQ(tree.run({"completion", shell}), "") << shell;
    EXPECT_NE(tree.out.str().find("tovi-cli"), std::string::npos) << shell;
    EXPECT_NE(tree.out.str().find(" __complete "), std::string::npos) << shell;
  }
  testing::TestTree tree;
  EXPECT_EQ(tree.run({"completion", "tcsh"}), "unknown command \"tcsh\" for \"tovi-cli completion\"");
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string runBash(const fs::path& scriptFile) {
  const std::string command = "bash --norc --noprofile " + scriptFile.string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string output;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

struct BashCase {
  std::vector<std::string> compWords;  // after the program name; the last is the word being completed
  std::string reply;                   // COMPREPLY, one item per line
};

class BashCompletion : public ::testing::TestWithParam<BashCase> {};

// bash sources the generated script; the program it calls back is a shell function that
// records its arguments and answers with what the real callback prints for them.
TEST_P(BashCompletion, CompletesFromTheCallback) {
  const BashCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("tovi-cli-completion-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  testing::TestTree tree;
  ASSERT_EQ(tree.run({"completion", "bash"}), "");
  std::ofstream(dir / "completion.bash") << tree.out.str();
  std::ofstream(dir / "answer") << complete(c.compWords);

  std::string words;
  for (const std::string& word : c.compWords) words += " '" + word + "'";
  std::ofstream(dir / "driver.sh") << "tovi-cli() { printf '%s\\n' \"$@\" > '" << (dir / "args").string() << "'; cat '"
                                   << (dir / "answer").string() << "'; }\n"
                                   << "source '" << (dir / "completion.bash").string() << "'\n"
                                   << "COMP_WORDS=(tovi-cli" << words << ")\n"
                                   << "COMP_CWORD=" << c.compWords.size() << "\n"
                                   << "_tovi_cli_complete\n"
                                   << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  EXPECT_EQ(runBash(dir / "driver.sh"), c.reply);

  std::string expectedArgs = "__complete\n";
  for (const std::string& word : c.compWords) expectedArgs += word + "\n";
  EXPECT_EQ(readAll(dir / "args"), expectedArgs);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, BashCompletion,
                         ::testing::Values(BashCase{{"ap"}, "apps\n"}, BashCase{{"apps", ""}, "get\nlist\n"},
                                           BashCase{{"apps", "list", "--ti"}, "--timeout\n"}));

}  // namespace
}  // namespace tovi::cli
