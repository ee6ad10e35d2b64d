// The skill group end to end: the files an install writes where, and what it refuses to write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;

// expectInstalled checks each of these three files under the skill folder.
const std::vector<std::string> kDocuments = {"SKILL.md", "references/mcp_tools_guide.md", "references/zlt_guide.md"};

class SkillTest : public CliTest {
 protected:
  // The folders' mode as the process's umask leaves 0755.
  static unsigned folderMode() {
    // The umask can only be read by setting it, so it is set to 0 and restored at once; a mask of
    // 022 gives 0755, one of 077 gives 0700.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0755 & ~mask;
  }

  // The three documents under folder/tovi-cli, files 0644 in folders made as asked.
  static void expectInstalled(const std::string& folder, const std::string& label) {
    const std::string skill = folder + "/tovi-cli";
    // Both folders must carry the umask-derived mode; below, symlink_status makes a link in a
    // document's place fail, which the reinstall case relies on, and the ASSERT leaves only this
    // helper, not the calling case.
    for (const auto& dir : {skill, skill + "/references"}) {
      EXPECT_TRUE(fs::is_directory(dir)) << label << ": " << dir;
      EXPECT_EQ(fileMode(dir), folderMode()) << label << ": " << dir;
    }
    for (const auto& document : kDocuments) {
      const std::string path = skill + "/" + document;
      ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << label << ": " << path;
      EXPECT_EQ(fileMode(path), 0644u) << label << ": " << path;
      EXPECT_GT(fs::file_size(path), 0u) << label << ": " << path;
    }
    // SKILL.md must open with front matter naming the skill and a quoted description.
    EXPECT_TRUE(readFile(skill + "/SKILL.md").starts_with("---\nname: tovi-cli\ndescription: \"")) << label;
  }

  // Nothing of an install anywhere the command could have written.
  void expectNothingWritten(const std::string& label) {
    // These four are where the default, --dir out and the two agents would write, so a refused
    // command must leave every one of them absent.
    for (const auto& folder :
         {workDir() + "/.skills", workDir() + "/out", home.path() + "/.claude", home.path() + "/.copilot"}) {
      EXPECT_FALSE(fs::exists(folder)) << label << ": " << folder;
    }
  }
};

TEST_F(SkillTest, InstallWritesTheDocumentsIntoTheChosenFolder) {
  struct Case {
    std::vector<std::string> args;
    std::string folder;  // where the skill lands
    std::string shown;   // the target as printed
  };
  const std::string absolute = home.path() + "/abs";
  // No arguments install under .skills in the work folder and print it relative; --dir is printed
  // as given; Claude and COPILOT show agent names matched without regard to case; naming tovi-cli
  // explicitly changes nothing.
  const std::vector<Case> cases = {
      {{}, workDir() + "/.skills", ".skills"},
      {{"tovi-cli", "--dir", "out/"}, workDir() + "/out", "out/"},
      {{"-d", absolute}, absolute, absolute},
      {{"--agent", "Claude"}, home.path() + "/.claude/skills", home.path() + "/.claude/skills"},
      {{"-a", "COPILOT", "tovi-cli"}, home.path() + "/.copilot/skills", home.path() + "/.copilot/skills"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"skill", "install"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string label = c.shown;
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << label << "\n" << r.err;
    EXPECT_EQ(r.err, "") << label;
    // The printed destination is the shown target joined with tovi-cli and normalized: "out/"
    // gives "out/tovi-cli", ".skills" gives ".skills/tovi-cli".
    const std::string destination = (fs::path(c.shown) / "tovi-cli").lexically_normal().string();
    EXPECT_EQ(r.out, "Installing skill: tovi-cli -> " + destination +
                         "\n    installed tovi-cli\n\nDone! Installed 1 skill(s) to " + c.shown + "\n")
        << label;
    expectInstalled(c.folder, label);
    fs::remove_all(c.folder);
  }
}

TEST_F(SkillTest, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::map<std::string, std::string> env;
  };
  const std::string copilot = home.path() + "/.copilot/skills";
  // An unknown agent is echoed as typed; --dir with --agent is refused while still naming the
  // agent's folder; an empty HOME stops an agent install; names that are paths, dots or empty are
  // reported as not found rather than resolved.
  const std::vector<Case> cases = {
      {{"--agent", "cursor"}, "unknown agent: cursor (supported: claude, copilot)", {}},
      {{"--dir", "out", "--agent", "Cursor"}, "unknown agent: Cursor (supported: claude, copilot)", {}},
      {{"--dir", "out", "--agent", "copilot"},
       "--dir and --agent both set; pass only one (--agent copilot resolves to " + copilot + ")",
       {}},
      {{"--agent", "claude"}, "cannot get user home directory: $HOME is not defined", {{"HOME", ""}}},
      {{"nosuch"}, "skill \"nosuch\" not found", {}},
      {{"../data/tovi-cli"}, "skill \"../data/tovi-cli\" not found", {}},
      {{"tovi-cli/references"}, "skill \"tovi-cli/references\" not found", {}},
      {{"tovi-cli/"}, "skill \"tovi-cli/\" not found", {}},
      {{"."}, "skill \".\" not found", {}},
      {{".."}, "skill \"..\" not found", {}},
      {{""}, "skill \"\" not found", {}},
      {{"tovi-cli", "extra"}, "accepts at most 1 arg(s), received 2", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"skill", "install"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args, c.env);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, "Error: " + c.err + "\n");
    // Each refusal is checked against all four folders, not only the one its flags name.
    expectNothingWritten(c.err);
  }
  // skill list takes no arguments, so an extra word is an unknown command.
  const RunResult list = run({"skill", "list", "x"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err, "Error: unknown command \"x\" for \"tovi-cli skill list\"\n");
}

TEST_F(SkillTest, ReinstallReplacesItsFilesAndKeepsOthers) {
  // The stale install holds an old SKILL.md at 0600, a user's notes.md and a link where
  // zlt_guide.md belongs, pointing outside the folder.
  const std::string skill = workDir() + "/.skills/tovi-cli";
  const std::string outside = home.path() + "/outside.md";
  fs::create_directories(skill + "/references");
  writeFile(skill + "/SKILL.md", "old text");
  fs::permissions(skill + "/SKILL.md", fs::perms(0600));
  writeFile(skill + "/notes.md", "mine");
  writeFile(outside, "keep");
  fs::create_symlink(outside, skill + "/references/zlt_guide.md");

  // expectInstalled then needs SKILL.md back at 0644 and the link replaced by a regular file;
  // outside.md still reading keep shows the install did not write through the link, and notes.md
  // survives.
  const RunResult r = run({"skill", "install"});
  EXPECT_EQ(r.status, 0) << r.err;
  expectInstalled(workDir() + "/.skills", "reinstall");
  EXPECT_EQ(readFile(skill + "/notes.md"), "mine");
  EXPECT_EQ(readFile(outside), "keep");
}

TEST_F(SkillTest, AWriteFailureNamesTheSkill) {
  // A regular file named file stands where the target folder would be created.
  writeFile(workDir() + "/file", "");
  const RunResult r = run({"skill", "install", "--dir", "file"});
  EXPECT_EQ(r.status, 1);
  // The intro line reaches stdout before the folder creation fails, so both streams hold text.
  EXPECT_EQ(r.out, "Installing skill: tovi-cli -> file/tovi-cli\n");
  EXPECT_EQ(r.err, "Error: failed to install skill \"tovi-cli\": mkdir file: not a directory\n");
}

}  // namespace
}  // namespace tovi::testing
