// The README's completion lines, run as a user would paste them into a fresh home folder: each
// shell then completes the program's commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace tovi::testing {
namespace {

// The lines of the README's block of completion commands, comments cut off.
std::vector<std::string> completionLines() {
  std::istringstream readme(readFile(TOVI_README_PATH));
  std::vector<std::string> lines;
  bool inBlock = false;
  bool afterHeading = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("Shell completion of commands")) afterHeading = true;
    if (!afterHeading) continue;
    if (line.starts_with("```")) {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    if (!inBlock) continue;
    const std::size_t comment = line.find("  #");
    lines.push_back(line.substr(0, comment));
  }
  return lines;
}

class ReadmeCompletion : public ::testing::Test {
 protected:
  // A shell that runs the commands in the scratch home, finding the built program as tovi-cli.
  RunResult shell(const std::string& program, const std::vector<std::string>& args) const {
    RunOptions options;
    options.binary = program;
    return runProgram(args,
                      {{"HOME", home.path()},
                       {"PATH", std::filesystem::path(TOVI_CLI_PATH).parent_path().string() + ":/usr/bin:/bin"},
                       {"https_proxy", "http://127.0.0.1:9"},
                       {"PWD", home.path()}},
                      options);
  }
  // The README's lines for one shell: those that name it, and for zsh those that name none.
  static std::string linesFor(const std::string& name) {
    std::string script;
    for (const std::string& line : completionLines()) {
      const bool namesAShell = line.find("completion ") != std::string::npos;
      if (line.find("completion " + name) != std::string::npos || (name == "zsh" && !namesAShell)) {
        script += line + "\n";
      }
    }
    return script;
  }

  TempDir home;
};

TEST_F(ReadmeCompletion, BashRegistersTheFunction) {
  const RunResult r = shell("/bin/bash", {"--norc", "-c", linesFor("bash") + "complete -p tovi-cli"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "complete -o default -F _tovi_cli_complete tovi-cli\n");
}

TEST_F(ReadmeCompletion, ZshRegistersTheFunction) {
  const RunResult r = shell("/usr/bin/zsh", {"-f", "-c", linesFor("zsh") + "print -r -- ${_comps[tovi-cli]}"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "_tovi_cli\n");
}

TEST_F(ReadmeCompletion, FishFindsTheScriptInAFreshHome) {
  const RunResult install = shell("/bin/sh", {"-c", linesFor("fish")});
  EXPECT_EQ(install.status, 0) << install.err;
  EXPECT_EQ(install.err, "");
  const RunResult r = shell("/usr/bin/fish", {"-c", "complete -C 'tovi-cli ap'"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "apps\n");
}

}  // namespace
}  // namespace tovi::testing
