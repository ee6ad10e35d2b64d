// The temporaries of the program's writes end to end: a user's folder under a temporary's name
// stays, a write interrupted by Ctrl-C or SIGTERM leaves none, and a write removes what a killed
// write of the same name left.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;

// The names in a folder that carry the temporaries' marker.
std::vector<std::string> markedNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tovi-tmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}

class TemporariesTest : public PanelTest {
 protected:
  void SetUp() override {
    useTestProfile();
    // The service of the whole file: each test runs some of the commands that use it.
    mock.on("POST", "/api/v1/zlt/audit", dataReply(R"({"task_id":9})")).optional();
    mock.on("GET", "/api/v1/zlt/audit/9", dataReply(kDone)).optional();
    mock.on("GET", "/api/v1/zlt/sessions/41", dataReply(R"({"profiles_used":[41]})")).optional();
    mock.on("GET", "/api/v1/zlt/ask/41/feedback/41", dataReply(R"({"canonical_id":41,"session_id":41})")).optional();
    mock.on("POST", "/api/v1/zando/feedback", dataReply(R"({"ok":true,"id":"fb-42"})")).optional();
  }

  std::string inWork(const std::string& name) const { return workDir() + "/" + name; }
  // A folder of the user's under a name that looks like a temporary's, with a file inside.
  std::string plantUserFolder(const std::string& path) {
    writeFile(path + "/notes.txt", "mine\n");
    return path + "/notes.txt";
  }

  // The task's answer, large enough that its write takes a while.
  const std::string kDone = R"({"status":"done","report":")" + std::string(4 << 20, 'r') + "\"}";
  const std::vector<std::string> kAuditToOut = {"zlt", "audit", "run",   "--gdd-text", "G", "--poll-interval",
                                                "1s",  "--out", "r.json"};
};

// The program makes no folder beside a config file or a player's file: a folder there under a
// temporary's name is the user's, and the sweeps of those folders leave it with all it holds.
TEST_F(TemporariesTest, AUsersFolderWithATemporarysNameStays) {
  const std::string configFolder = fs::path(configPath()).parent_path().string();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"profile", "add", "work", "--key", "k"}, configFolder + "/.config.yaml.tovi-tmp-notes1"},
      {{"zlt", "session", "fanout", "41", "--fanout-dir", "players"}, inWork("players/.41.json.tovi-tmp-dir001")},
  };
  for (const auto& [args, folder] : cases) {
    const std::string kept = plantUserFolder(folder);
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[0] << '\n' << r.err;
    EXPECT_EQ(readFile(kept), "mine\n") << args[0];
  }
  EXPECT_EQ(readFile(inWork("players/41.json")), R"({"canonical_id":41,"session_id":41})");
}

// Ctrl-C or SIGTERM while the result is written: the run ends by the signal, as it says, and
// leaves neither the result nor its temporary.
TEST_F(TemporariesTest, AnInterruptedResultWriteLeavesNoTemporary) {
  for (const int signal : {SIGINT, SIGTERM}) {
    fs::remove_all(workDir());
    const std::string ready = home.path() + "/stalled";
    fs::remove(ready);
    RunOptions options;
    options.signal = SignalWhen{signal, [&] { return fileExists(ready); }};
    const RunResult r = run(kAuditToOut,
                            {{"LD_PRELOAD", TOVI_STALL_WRITE_PATH},
                             {"TOVI_STALL_WRITES_TO", "/.r.json.tovi-tmp-"},
                             {"TOVI_STALL_READY", ready},
                             {"ASAN_OPTIONS", "verify_asan_link_order=0"}},
                            options);
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    ASSERT_TRUE(fileExists(ready)) << name << " never reached the write\n" << r.err;
    EXPECT_EQ(r.status, 128 + signal) << name << '\n' << r.err;
    EXPECT_NE(r.err.find("Error: interrupted by " + name + " (last poll at /audit/9)"), std::string::npos) << r.err;
    EXPECT_EQ(markedNames(workDir()), std::vector<std::string>{}) << name;
    EXPECT_FALSE(fileExists(inWork("r.json"))) << name;
  }
}

// A write killed before its rename (kill -9) leaves its temporary, whose lock nobody holds: the
// next write of that name removes it, wherever the file lies.
TEST_F(TemporariesTest, AWriteRemovesWhatAKilledWriteOfItsNameLeft) {
  struct Case {
    std::vector<std::string> args;
    std::string written;  // in the working folder
  };
  const std::string feedback = ".zando/feedback/a.md";
  writeFile(inWork(feedback), "---\nremote: pending\n---\nBody\n");
  const std::vector<Case> cases = {
      {kAuditToOut, "r.json"},
      {{"feedback", "resend", "--dir", ".zando/feedback"}, feedback},
  };
  for (const Case& c : cases) {
    const fs::path written(inWork(c.written));
    const std::string left =
        (written.parent_path() / ("." + written.filename().string() + ".tovi-tmp-ab12cd")).string();
    const std::string other = (written.parent_path() / ".other.json.tovi-tmp-ab12cd").string();
    writeFile(left, "half of it");
    writeFile(other, "another name's");
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << '\n' << r.err;
    EXPECT_FALSE(fileExists(left)) << c.args[0];
    EXPECT_EQ(readFile(other), "another name's") << c.args[0];
  }
  EXPECT_TRUE(readFile(inWork("r.json")) == kDone);
  EXPECT_EQ(readFile(inWork(feedback)), "---\nremote: submitted\n---\nBody\n");
}

}  // namespace
}  // namespace tovi::testing
