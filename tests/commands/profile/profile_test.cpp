// The profile group's help, which needs no config file and makes none, and the names and keys
// that the group and the profile choice show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "profile/config_path.h"
#include "profile/config_writer.h"
#include "support/cli_runner.h"
#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

using ProfileTest = InProcessTest;

// The bare group and an unknown subcommand both print the help with status 0 and an empty stderr.
// The subcommands must appear in alphabetical order, which is checked pair by pair through their
// positions in the output.
TEST_F(ProfileTest, GroupHelpListsSubcommandsByName) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"profile"}, {"profile", "nonsense"}}) {
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const auto at = [&](const char* s) { return r.out.find(s); };
    ASSERT_NE(at("Profiles are stored in ~/.config/tovi/config.yaml."), std::string::npos) << r.out;
    ASSERT_NE(at("  add "), std::string::npos) << r.out;
    EXPECT_LT(at("  add "), at("  list "));
    EXPECT_LT(at("  list "), at("  remove "));
    EXPECT_LT(at("  remove "), at("  set-default "));
  }
  // Printing help must not create the config file.
  EXPECT_FALSE(fileExists(configPath()));
}

// Names and keys come from a file written by hand or from the command line: on the terminal their
// controls are shown escaped and each stays on its line; the file keeps them as they are.
TEST_F(ProfileTest, HostileNamesAndKeysAreShownEscaped) {
  const profile::Config config{"a\x1b[31m",
                               {
                                   {"a\x1b[31m", {"sk-0123456789"}},
                                   {"b\x1b]8;;http://x\x1b\\", {"\x1b]0;tabcdefgh"}},
                                   {"c\x1b]52;c;ZXZpbA==\x07", {"abcdefgh\u4e00\u4e00"}},  // the cut leaves a lone 0x80
                                   {"d\rforged", {"\u009b2Jabcdefgh"}},
                                   {"e\u0085", {""}},
                                   {"f\u009b2J", {"abcdefgh\u009b"}},
                                   {"g\nh", {"k"}},
                               }};
  const std::string file = profile::serializeConfig(config);
  writeFile(configPath(), file);
  // Each list row is a default mark, the name padded to 19 columns, two spaces and the key. Names
  // of 19 bytes or more get no padding, because the min keeps the pad count from going below zero.
  const auto row = [](const char* mark, const std::string& name, const std::string& key) {
    return mark + name + std::string(19 - std::min<std::size_t>(name.size(), 19), ' ') + "  " + key + "\n";
  };
  std::string rule;
  for (int i = 0; i < 44; ++i) rule += "\u2500";
  const std::string list = R"(Default profile: a\u001b[31m)"
                           "\n\nNAME                  API KEY\n" +
                           rule + "\n" + row("*", R"(a\u001b[31m)", "sk-0****6789") +
                           row(" ", R"(b\u001b]8;;http://x\u001b\)", R"(\u001b]0;****efgh)") +
                           row(" ", R"(c\u001b]52;c;ZXZpbA==\u0007)",
                               R"(abcd****\u0080)"
                               "\u4e00") +
                           row(" ", R"(d\u000dforged)", R"(\u009b2J****efgh)") + row(" ", R"(e\u0085)", "****") +
                           row(" ", R"(f\u009b2J)", R"(abcd****gh\u009b)") + row(" ", R"(g\u000ah)", "****");
  // The not-found message lists every profile name in order, space-separated in brackets and
  // escaped like the list.
  const std::string available =
      R"([a\u001b[31m b\u001b]8;;http://x\u001b\ c\u001b]52;c;ZXZpbA==\u0007 d\u000dforged e\u0085 f\u009b2J g\u000ah])";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"profile", "list"}, list, ""},
      {{"profile", "add", "g\nh", "--key", "k"},
       "",
       R"(Error: profile "g\nh" already exists; use 'profile remove g\u000ah' first)"
       "\n"},
      {{"apps", "get", "730", "--profile", "none"},
       "",
       R"(Error: profile "none" not found; available profiles: )" + available + "\n"},
      {{"profile", "remove", "\x9b\x1b]0;t\x07"},
       "",
       R"(Error: profile "\x9b\x1b]0;t\a" not found)"
       "\n"},
      {{"profile", "set-default", "\u009b\r"},
       "",
       R"(Error: profile "\u009b\r" not found)"
       "\n"},
  };
  for (const auto& c : cases) {
    const InProcessResult r = run(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
  // No run, including the rejected add, rewrites the config: it stays byte-for-byte what was
  // written.
  EXPECT_EQ(readFile(configPath()), file);
}

}  // namespace
}  // namespace tovi::testing
