// A config.yaml kept elsewhere behind a symbolic link: writes go through to the link's target.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;

class ConfigLinkTest : public CliTest {};

TEST_F(ConfigLinkTest, ProfileAddWritesTheLinksTargetOwnerOnly) {
  const std::string target = home.path() + "/dotfiles/tovi.yaml";
  fs::create_directories(home.path() + "/dotfiles");
  writeFile(target, "default_profile: old\nprofiles:\n    old:\n        api_key: k-old\n");
  fs::permissions(target, fs::perms(0644));
  fs::create_directories(fs::path(configPath()).parent_path());
  fs::create_symlink("../../dotfiles/tovi.yaml", configPath());
  // What a save killed before its rename left beside the target, and a user's backups there.
  writeFile(home.path() + "/dotfiles/.tovi.yaml.tovi-tmp-ab12cd", "default_profile: old\n");
  for (const std::string name : {".tovi.yaml.backup", ".tovi.yaml.mine01"}) {
    writeFile(home.path() + "/dotfiles/" + name, "mine\n");
  }

  const RunResult r = run({"profile", "add", "work", "--key", "k-work"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "profile \"work\" added\n");
  EXPECT_TRUE(fs::is_symlink(configPath()));
  EXPECT_EQ(fs::read_symlink(configPath()), "../../dotfiles/tovi.yaml");
  EXPECT_EQ(readFile(target),
            "default_profile: old\nprofiles:\n    old:\n        api_key: k-old\n    work:\n        api_key: k-work\n");
  EXPECT_EQ(fileMode(target), 0600u);
  // Nothing is left beside the link (but the change lock) or the target, not even the earlier
  // leftover; the user's backups stay as they were.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(configPath()).parent_path()), fs::directory_iterator()), 2);
  EXPECT_TRUE(fs::exists(configPath() + ".lock"));
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path() + "/dotfiles"), fs::directory_iterator()), 3);
  EXPECT_EQ(readFile(home.path() + "/dotfiles/.tovi.yaml.backup"), "mine\n");
  EXPECT_EQ(readFile(home.path() + "/dotfiles/.tovi.yaml.mine01"), "mine\n");
}

}  // namespace
}  // namespace tovi::testing
