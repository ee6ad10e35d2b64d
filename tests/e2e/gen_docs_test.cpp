// The documentation export end to end: the pages it writes and the stale pages it prunes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/same_text.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

// Fixture for the export tests: every helper works inside the "docs" folder under the test's
// working directory, which is the folder the command's relative argument "docs" writes to.
class GenDocsTest : public CliTest {
 protected:
  // The folder that the relative argument "docs" names.
  std::string docs() const { return workDir() + "/docs"; }

  // The names of the plain files directly in the folder.
  std::set<std::string> pageNames() const {
    // Lists only the top level of the folder and keeps only regular files, so folders, fifos and
    // anything under "sub/" never count as pages.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(docs())) {
      if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Every entry of the folder is a page: no temporary of a page's write is left.
  void expectNoTemporaries() const {
    for (const auto& entry : fs::directory_iterator(docs())) {
      // Any entry whose name does not end in ".md" fails the test, which is how a leftover
      // temporary from an interrupted or failed write is caught.
      EXPECT_TRUE(entry.path().filename().string().ends_with(".md")) << entry.path();
    }
  }

  // Writes a file and dates it relative to now.
  static void writeDated(const std::string& path, const std::string& content, fs::file_time_type::duration age) {
    writeFile(path, content);
    // A negative age dates the file in the future, which is how a page is made "not older than the
    // run".
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
  }
};

// Marked front matter under a title that no command produces, so a file holding it is a pruning
// candidate unless the run writes a page of that name.
constexpr const char* kMarked = "---\ntitle: tovi-cli_apps_gone\nauto_generated: true\n---\n\n## tovi-cli apps gone\n";

TEST_F(GenDocsTest, WritesAPagePerVisibleCommandAndRerunsCleanly) {
  const RunResult first = run({"gen-docs", "docs"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "Docs generated in docs\n");
  EXPECT_EQ(first.err, "");

  const std::set<std::string> pages = pageNames();
  // Only presence is checked here; extra pages are allowed, but the loop below checks every page.
  for (const char* expected :
       {"tovi-cli.md", "tovi-cli_profile.md", "tovi-cli_profile_add.md", "tovi-cli_profile_list.md",
        "tovi-cli_profile_set-default.md", "tovi-cli_profile_remove.md", "tovi-cli_completion.md",
        "tovi-cli_completion_bash.md", "tovi-cli_completion_zsh.md", "tovi-cli_completion_fish.md",
        "tovi-cli_completion_powershell.md"}) {
    EXPECT_TRUE(pages.contains(expected)) << expected;
  }
  // Captures the target of each SEE ALSO entry, which has the form "* [label](target)\t -
  // description".
  const std::regex link(R"(\* \[[^\]]+\]\(([^)]+)\)\t - )");
  for (const std::string& name : pages) {
    // Pages for hidden commands must not appear: no file name may contain "gen-docs", "help" or
    // "__".
    EXPECT_EQ(name.find("gen-docs"), std::string::npos) << name;
    EXPECT_EQ(name.find("help"), std::string::npos) << name;
    EXPECT_EQ(name.find("__"), std::string::npos) << name;
    const std::string content = readFile(docs() + "/" + name);
    // Drops the ".md" extension (3 characters), so "tovi-cli_profile.md" gives the title
    // "tovi-cli_profile".
    const std::string title = name.substr(0, name.size() - 3);
    EXPECT_TRUE(content.starts_with("---\ntitle: " + title + "\nauto_generated: true\n---\n\n## ")) << name;
    // Pages carry no "Auto generated" footer line.
    EXPECT_EQ(content.find("Auto generated"), std::string::npos) << name;
    // Every link is a sibling page that exists.
    for (std::sregex_iterator it(content.begin(), content.end(), link), end; it != end; ++it) {
      EXPECT_TRUE(pages.contains((*it)[1].str())) << name << " links " << (*it)[1];
    }
  }
  EXPECT_SAME_TEXT(readFile(docs() + "/tovi-cli_profile_add.md"),
                   "---\n"
                   "title: tovi-cli_profile_add\n"
                   "auto_generated: true\n"
                   "---\n"
                   "\n"
                   "## tovi-cli profile add\n"
                   "\n"
                   "Add a new profile\n"
                   "\n"
                   "### Synopsis\n"
                   "\n"
                   "Add a new API connection profile with a name and API key.\n"
                   "\n"
                   "```\n"
                   "tovi-cli profile add <name> [flags]\n"
                   "```\n"
                   "\n"
                   "### Options\n"
                   "\n"
                   "```\n"
                   "  -h, --help         help for add\n"
                   "      --key string   API key (required)\n"
                   "```\n"
                   "\n"
                   "### Options inherited from parent commands\n"
                   "\n"
                   "```\n"
                   "  -o, --output string    Output format: table, json, yaml (default \"table\")\n"
                   "  -p, --profile string   Profile name (uses default if not set)\n"
                   "  -v, --verbose count    Verbose output (-v info, -vv debug). Logs to stderr.\n"
                   "```\n"
                   "\n"
                   "### SEE ALSO\n"
                   "\n"
                   "* [tovi-cli profile](tovi-cli_profile.md)\t - Manage API connection profiles\n");

  // Pages of an earlier run, however old, are rewritten, never pruned.
  for (const std::string& name : pages)
    fs::last_write_time(docs() + "/" + name, fs::file_time_type::clock::now() - hours(1));
  // The pages were just dated an hour back, so they are old and marked like stale pages; they
  // survive because the run writes each of them again.
  const RunResult second = run({"gen-docs", "docs"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "Docs generated in docs\n");
  EXPECT_EQ(pageNames(), pages);
  // Generating docs must not send any request to the mocked service.
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(GenDocsTest, PrunesOnlyOlderPagesMarkedInTheirFrontMatter) {
  struct File {
    std::string name;
    std::string content;
    fs::file_time_type::duration age;
    bool deleted;
  };
  // Only two entries are pruned. The CRLF page shows that line endings and key order inside the
  // front matter don't matter. The rest must stay: text without front matter, a marker outside the
  // header or in an unclosed header, an indented key, a future date, another extension, or a file
  // in a subfolder.
  const std::vector<File> files = {
      {"tovi-cli_apps_gone.md", kMarked, hours(1), true},
      {"aaa_old_page.md", "---\r\nauto_generated: true\r\ntitle: aaa_old_page\r\n---\r\n\r\nold\r\n", hours(1), true},
      {"tovi-cli_profile.md", kMarked, hours(1), false},  // rewritten by the run
      {"notes.md", "# Notes\n\nWritten by hand.\n", hours(1), false},
      {"guide.md", "---\ntitle: guide\n---\n\nGenerated pages carry auto_generated: true in their header.\n", hours(1),
       false},
      {"marker_in_body.md", "# How pruning works\n\nauto_generated: true\n", hours(1), false},
      {"unclosed.md", "---\ntitle: draft\nauto_generated: true\n", hours(1), false},
      {"nested.md", "---\nmeta:\n  auto_generated: true\n---\n", hours(1), false},
      {"tovi-cli_later.md", kMarked, -hours(1), false},  // not older than the run
      {"tovi-cli_apps_gone.md.bak", kMarked, hours(1), false},
      {"tovi-cli_apps_gone.txt", kMarked, hours(1), false},
      {"sub/tovi-cli_apps_gone.md", kMarked, hours(1), false},
  };
  for (const auto& f : files) writeDated(docs() + "/" + f.name, f.content, f.age);
  // A folder with a page's extension, dated old, must be neither read nor removed.
  fs::create_directories(docs() + "/folder.md");
  fs::last_write_time(docs() + "/folder.md", fs::file_time_type::clock::now() - hours(1));
  // What is no page of the export's: read neither without end nor whole.
  ASSERT_EQ(::mkfifo((docs() + "/fifo.md").c_str(), 0600), 0);
  // Reading through this link would never reach an end of file.
  fs::create_symlink("/dev/zero", docs() + "/zero.md");
  writeDated(docs() + "/huge.md", kMarked, hours(1));
  // Makes the file 16 MiB plus one byte (16,777,217) without writing the data, and it starts with
  // marked front matter; it must be left in place.
  fs::resize_file(docs() + "/huge.md", (std::uintmax_t{16} << 20) + 1);  // sparse
  // Resizing the file updates its write time, so it is dated back again.
  fs::last_write_time(docs() + "/huge.md", fs::file_time_type::clock::now() - hours(1));

  const RunResult r = run({"gen-docs", "docs"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The pruned names are listed sorted, so "aaa_old_page.md" comes before "tovi-cli_apps_gone.md".
  EXPECT_EQ(r.out, "Docs generated in docs\nPruned 2 stale page(s): aaa_old_page.md, tovi-cli_apps_gone.md\n");
  EXPECT_EQ(r.err, "");
  for (const auto& f : files) {
    const std::string path = docs() + "/" + f.name;
    EXPECT_EQ(fileExists(path), !f.deleted) << f.name;
    // "tovi-cli_profile.md" is excluded from the content check because the run rewrites it.
    if (!f.deleted && f.name != "tovi-cli_profile.md") {
      EXPECT_SAME_TEXT(readFile(path), f.content) << f.name;
    }
  }
  EXPECT_TRUE(readFile(docs() + "/tovi-cli_profile.md").starts_with("---\ntitle: tovi-cli_profile\n"));
  EXPECT_TRUE(fs::is_directory(docs() + "/folder.md"));
  EXPECT_TRUE(fs::is_fifo(docs() + "/fifo.md"));
  EXPECT_TRUE(fs::is_symlink(docs() + "/zero.md"));
  // An unchanged size shows the large file was not truncated or rewritten.
  EXPECT_EQ(fs::file_size(docs() + "/huge.md"), (std::uintmax_t{16} << 20) + 1);
}

TEST_F(GenDocsTest, WhatStandsAtAPageNameIsReplacedNotWrittenThrough) {
  fs::create_directories(docs());
  // If the command opened this fifo for writing, the open would block until a reader appeared, and
  // the test would hang.
  ASSERT_EQ(::mkfifo((docs() + "/tovi-cli.md").c_str(), 0600), 0);  // never waited on
  writeFile(workDir() + "/notes.txt", "my notes\n");
  // A relative link whose target lies outside the docs folder; writing through it would change
  // notes.txt.
  fs::create_symlink("../notes.txt", docs() + "/tovi-cli_apps.md");  // never written through
  const RunResult r = run({"gen-docs", "docs"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Docs generated in docs\n");
  for (const std::string title : {"tovi-cli", "tovi-cli_apps"}) {
    const std::string page = docs() + "/" + title + ".md";
    // symlink_status does not follow links, so this requires a real regular file at the name, not
    // a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(page))) << title;
    EXPECT_TRUE(readFile(page).starts_with("---\ntitle: " + title + "\nauto_generated: true\n")) << title;
    EXPECT_EQ(fileMode(page), 0644u) << title;
  }
  // The link's target is untouched, so the page replaced the link instead of being written through
  // it.
  EXPECT_EQ(readFile(workDir() + "/notes.txt"), "my notes\n");
  expectNoTemporaries();
}

TEST_F(GenDocsTest, PrunedNamesStayOnTheirLine) {
  // The file name holds ESC, BEL and a newline followed by text that looks like an error line.
  writeDated(docs() + "/x\x1b]0;pwned\a\nError: forged.md", kMarked, hours(1));
  const RunResult r = run({"gen-docs", "docs"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Docs generated in docs\nPruned 1 stale page(s): x\\u001b]0;pwned\\u0007\\u000aError: forged.md\n");
  EXPECT_FALSE(fileExists(docs() + "/x\x1b]0;pwned\a\nError: forged.md"));
}

TEST_F(GenDocsTest, Failures) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  // "taken" is a regular file, so creating "taken/docs" fails at its first component.
  writeFile(workDir() + "/taken", "a file\n");
  // A folder stands at a page's name, so the rename of that page fails.
  fs::create_directories(docs() + "/tovi-cli_profile.md");
  // An old marked page that would be pruned after a successful run.
  writeDated(docs() + "/tovi-cli_apps_gone.md", kMarked, hours(1));
  const std::vector<Case> cases = {
      {"no argument", {"gen-docs"}, "Error: accepts 1 arg(s), received 0\n"},
      {"two arguments", {"gen-docs", "one", "two"}, "Error: accepts 1 arg(s), received 2\n"},
      {"folder is a file",
       {"gen-docs", "taken/docs"},
       "Error: failed to create output directory: mkdir taken: not a directory\n"},
      // A page is renamed over its name, which a folder cannot be.
      {"page is a folder",
       {"gen-docs", "docs"},
       "Error: failed to generate docs: rename docs/tovi-cli_profile.md: is a directory\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    // Each failure prints nothing on stdout; the only output is the error line on stderr.
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
  // The argument count is checked before any folder is created, so the two-argument case leaves no
  // "one" folder.
  EXPECT_FALSE(fileExists(workDir() + "/one"));
  // The failed rename must still remove its temporary file.
  expectNoTemporaries();
  // A failed generation prunes nothing.
  EXPECT_EQ(readFile(docs() + "/tovi-cli_apps_gone.md"), kMarked);
}

}  // namespace
}  // namespace tovi::testing
