// Completion candidates, and the scripts driving them in a real bash, zsh and fish.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "cli/test_tree.h"
#include "support/case_name.h"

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

void PrintTo(const CandidateCase& c, std::ostream* out) { *out << tovi::testing::shownWords(c.words); }

class Candidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(Candidates, ListsWhatFits) { EXPECT_EQ(complete(GetParam().words), GetParam().candidates); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Candidates,
    ::testing::Values(CandidateCase{{""}, "apps\ncompletion\nhelp\nprofile\nzlt\n"},
                      CandidateCase{{}, "apps\ncompletion\nhelp\nprofile\nzlt\n"}, CandidateCase{{"ap"}, "apps\n"},
                      CandidateCase{{"gen"}, ""}, CandidateCase{{"apps", ""}, "get\nlist\n"},
                      CandidateCase{{"-o", "json", "apps", "l"}, "list\n"},
                      CandidateCase{{"completion", ""}, "bash\nfish\npowershell\nzsh\n"},
                      CandidateCase{{"--"}, "--help\n--output\n--profile\n--verbose\n--version\n"},
                      CandidateCase{{"apps", "list", "--ti"}, "--timeout\n"},
                      CandidateCase{{"apps", "list", "--se"}, ""},
                      CandidateCase{{"zlt", "ask", "--"}, "--help\n--lang\n--output\n--profile\n--verbose\n"},
                      CandidateCase{{"apps", "list", "--limit", ""}, ""}, CandidateCase{{"apps", "get", "730", ""}, ""},
                      CandidateCase{{"profile", "list", "--file", ""}, ":file\n"},
                      CandidateCase{{"profile", "list", "-f", "no"}, ":file\n"},
                      CandidateCase{{"profile", "list", "--into", "n"}, ":folder\n"},
                      CandidateCase{{"profile", "list", "--file=no"}, ""},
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

// What the shell command printed, error output included.
std::string shellOutput(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string output;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string quoted(const std::string& word) { return "'" + word + "'"; }

struct ShellCase {
  std::vector<std::string> words;  // after the program name; the last is the word being completed
  std::string bash;                // COMPREPLY, one item per line
  std::string zsh;                 // the command line after one Tab
  std::string fish;                // what fish offers, one per line
};

const std::vector<ShellCase> kShellCases = {
    {{"ap"}, "apps\n", "tovi-cli apps ", "apps\n"},
    {{"apps", ""}, "get\nlist\n", "tovi-cli apps ", "get\nlist\n"},
    {{"apps", "list", "--ti"}, "--timeout\n", "tovi-cli apps list --timeout ", "--timeout\n"},
    {{"profile", "list", "--file", "no"}, "notes.md\n", "tovi-cli profile list --file notes.md ", "notes.md\n"},
    {{"profile", "list", "-f", "nested/"},
     "nested/inner.md\n",
     "tovi-cli profile list -f nested/inner.md ",
     "nested/inner.md\n"},
    {{"profile", "list", "--into", "n"}, "nested\n", "tovi-cli profile list --into nested/", "nested/\tDirectory\n"},
};

// Each shell sources the generated script and completes in a folder holding notes.md and
// nested/inner.md; the program it calls back is a shell function that records its arguments
// and answers with what the real callback prints for them. One test per shell runs every case.
// The shells get a home and XDG folders of their own in the scratch folder, as fish makes its
// folders there at start.
class ShellCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tovi-cli-completion-" + std::to_string(::getpid()));
    fs::create_directories(work() / "nested");
    fs::create_directories(home());
    std::ofstream(work() / "notes.md") << "";
    std::ofstream(work() / "nested" / "inner.md") << "";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path work() const { return dir_ / "work"; }
  fs::path home() const { return dir_ / "home"; }
  fs::path file(const std::string& name) const { return dir_ / name; }
  // The generated script of the shell, saved beside the work folder.
  std::string script(const std::string& shell) const {
    testing::TestTree tree;
    EXPECT_EQ(tree.run({"completion", shell}), "");
    std::ofstream(file("completion." + shell)) << tree.out.str();
    return quoted(file("completion." + shell).string());
  }
  // The stub's commands: save its arguments (the shell's word for them) one a line, and answer.
  std::string stubBody(const std::string& all) const {
    return "printf '%s\\n' " + all + " > " + quoted(file("args").string()) + "; cat " + quoted(file("answer").string());
  }
  // Runs the driver with the shell, started with the options, in the work folder, after the
  // callback's answer for the case is in place; checks the words the callback was given.
  std::string run(const ShellCase& c, const std::string& shell, const std::string& options,
                  const std::string& driver) const {
    std::ofstream(file("answer")) << complete(c.words);
    std::ofstream(file("driver." + shell)) << driver;
    const std::string output = shellOutput("cd " + quoted(work().string()) + " && " + scratchHome() + shell + " " +
                                           options + " " + quoted(file("driver." + shell).string()));
    std::string args = "__complete\n";
    for (const std::string& word : c.words) args += word + "\n";
    EXPECT_EQ(readAll(file("args")), args) << shell << ": " << typed(c);
    fs::remove(file("args"));
    return output;
  }
  // The variable assignments that give a shell the scratch home and its XDG folders.
  std::string scratchHome() const {
    const std::string at = home().string();
    return "HOME=" + quoted(at) + " XDG_CONFIG_HOME=" + quoted(at + "/.config") +
           " XDG_DATA_HOME=" + quoted(at + "/.local/share") + " XDG_CACHE_HOME=" + quoted(at + "/.cache") +
           " XDG_STATE_HOME=" + quoted(at + "/.local/state") + " ";
  }
  // The words as typed after the program name.
  static std::string typed(const ShellCase& c) {
    std::string line = "tovi-cli";
    for (const std::string& word : c.words) line += " " + word;
    return line;
  }

 private:
  fs::path dir_;
};

TEST_F(ShellCompletion, Bash) {
  const std::string script = this->script("bash");
  for (const ShellCase& c : kShellCases) {
    std::string words;
    for (const std::string& word : c.words) words.append(" ").append(quoted(word));
    const std::string driver = "tovi-cli() { " + stubBody("\"$@\"") + "; }\nsource " + script +
                               "\nCOMP_WORDS=(tovi-cli" + words + ")\nCOMP_CWORD=" + std::to_string(c.words.size()) +
                               "\n_tovi_cli_complete\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    EXPECT_EQ(run(c, "bash", "--norc --noprofile", driver), c.bash) << typed(c);
  }
}

// zsh completes only in its line editor: a second zsh runs in a pseudo-terminal, the words and
// a Tab are typed into it, and a key bound to a widget writes the line and ends that shell. The
// completion system's scan of its functions is kept in a dump after the first case.
TEST_F(ShellCompletion, Zsh) {
  std::ofstream(file("setup.zsh")) << "PS1='> '\nautoload -Uz compinit && compinit -C -u -d "
                                   << quoted(file("zcompdump").string()) << "\nsource " << script("zsh") << "\n"
                                   << "tovi-cli() { " << stubBody("\"$@\"") << " }\n"
                                   << "dump() { print -r -- \"$BUFFER\" > " << quoted(file("line").string())
                                   << "; exit }\nzle -N dump\nbindkey '^X' dump\n";
  for (const ShellCase& c : kShellCases) {
    const std::string driver = "zmodload zsh/zpty\nzpty z zsh -f -i\nzpty -w z " +
                               quoted("source " + file("setup.zsh").string()) + "\nzpty -w -n z " + quoted(typed(c)) +
                               "$'\\t\\x18'\nwhile zpty -r z line; do :; done\ncat " + quoted(file("line").string()) +
                               " && rm " + quoted(file("line").string()) + "\n";
    EXPECT_EQ(run(c, "zsh", "-f", driver), c.zsh + "\n") << typed(c);
  }
}

// The folders fish makes at start under the environment of the test itself, and that home.
std::vector<fs::path> realFishFolders() {
  const char* home = std::getenv("HOME");
  const fs::path realHome = home != nullptr ? home : "";
  const auto xdg = [&](const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? fs::path(value) : realHome / fallback;
  };
  return {realHome, xdg("XDG_CONFIG_HOME", ".config") / "fish", xdg("XDG_DATA_HOME", ".local/share") / "fish"};
}

TEST_F(ShellCompletion, Fish) {
  const std::vector<fs::path> real = realFishFolders();
  std::vector<bool> existedBefore;
  for (const fs::path& folder : real) existedBefore.push_back(fs::exists(folder));
  const std::string script = this->script("fish");
  for (const ShellCase& c : kShellCases) {
    const std::string driver = "function tovi-cli; " + stubBody("$argv") + "; end\nsource " + script +
                               "\ncomplete -C " + quoted(typed(c)) + "\n";
    EXPECT_EQ(run(c, "fish", "--no-config", driver), c.fish) << typed(c);
  }
  // Fish made its folders in the scratch home, and nothing new in the real one.
  EXPECT_TRUE(fs::is_directory(home() / ".config" / "fish"));
  EXPECT_TRUE(fs::is_directory(home() / ".local" / "share" / "fish"));
  for (std::size_t i = 0; i < real.size(); ++i) EXPECT_EQ(fs::exists(real[i]), existedBefore[i]) << real[i];
}

}  // namespace
}  // namespace tovi::cli
