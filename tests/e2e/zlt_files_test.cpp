// The panel's result, task, per-player and report files end to end: each is replaced whole, so a
// symbolic link planted at its name is replaced and the link's target keeps what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;

std::string feedbackOf(int cid, int session) {
  return R"({"canonical_id":)" + std::to_string(cid) + R"(,"session_id":)" + std::to_string(session) + "}";
}

class ZltFilesTest : public PanelTest {
 protected:
  void SetUp() override {
    useTestProfile();
    // The service of the whole file: each test runs some of the commands that use it.
    mock.on("POST", "/api/v1/zlt/ask", dataReply(R"({"task_id":77})")).optional();
    mock.on("GET", "/api/v1/zlt/ask/77",
            {dataReply(R"({"status":"running","progress":{"completed_canonical_ids":[1]}})"),
             dataReply(R"({"status":"done","session_id":77,"feedback_by_player":[{"canonical_id":1},)"
                       R"({"canonical_id":2}]})")})
        .optional();
    mock.on("POST", "/api/v1/zlt/audit", dataReply(R"({"task_id":9})")).optional();
    mock.on("GET", "/api/v1/zlt/audit/9", dataReply(R"({"status":"done","report":"r"})")).optional();
    mock.on("POST", "/api/v1/zlt/brief", dataReply(R"({"task_id":5})")).optional();
    mock.on("GET", "/api/v1/zlt/sessions/41", dataReply(R"({"profiles_used":[3]})")).optional();
    mock.onPrefix("GET", "/api/v1/zlt/ask/",
                  [](const RecordedRequest& req) {
                    // /api/v1/zlt/ask/<session>/feedback/<cid>
                    const std::string rest = req.path.substr(std::string("/api/v1/zlt/ask/").size());
                    const int session = std::stoi(rest.substr(0, rest.find('/')));
                    return dataReply(feedbackOf(std::stoi(rest.substr(rest.rfind('/') + 1)), session));
                  })
        .optional();
    writeFile(workDir() + "/req.json", R"({"reference_games":[730],"gdd_context":"ctx"})");
  }
};

TEST_F(ZltFilesTest, PlantedLinksAreReplacedNotFollowed) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // name in the working folder, content after
  };
  const std::string askDone =
      R"({"status":"done","session_id":77,"feedback_by_player":[{"canonical_id":1},{"canonical_id":2}]})";
  const std::vector<Case> cases = {
      {{"zlt", "ask", "submit", "--question", "q", "--wait", "--poll-interval", "1s", "--fanout-dir", "ask/players",
        "--out", "ask/result.json"},
       {{"ask/result.json", askDone},
        {"ask/_task.json", ""},
        {"ask/players/1.json", feedbackOf(1, 77)},  // fetched while waiting
        {"ask/players/2.json", feedbackOf(2, 77)},  // fetched after
        {"ask/_fanout_report.json", ""}}},
      {{"zlt", "audit", "run", "--gdd-text", "G", "--poll-interval", "1s", "--out", "audit/run.json"},
       {{"audit/run.json", R"({"status":"done","report":"r"})"}, {"audit/_task.json", ""}}},
      {{"zlt", "brief", "submit", "--request-file", "req.json", "--out", "brief/sub.json"},
       {{"brief/sub.json", R"({"task_id":5})"}, {"brief/_task.json", ""}}},
      {{"zlt", "session", "fanout", "41", "--fanout-dir", "session/players"},
       {{"session/players/3.json", feedbackOf(3, 41)}, {"session/_fanout_report.json", ""}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> targets;
    for (const auto& [name, content] : c.files) {
      const std::string target =
          home.path() + "/kept/" + std::to_string(targets.size()) + "-" + fs::path(name).filename().string();
      writeFile(target, "precious");
      fs::create_directories(fs::path(workDir() + "/" + name).parent_path());
      fs::create_symlink(target, workDir() + "/" + name);
      targets.push_back(target);
    }
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const auto& [name, content] = c.files[i];
      const fs::path path = workDir() + "/" + name;
      EXPECT_FALSE(fs::is_symlink(path)) << name;
      EXPECT_TRUE(fs::is_regular_file(path)) << name;
      if (!content.empty()) {
        EXPECT_EQ(readFile(path), content) << name;
      }
      EXPECT_EQ(fileMode(path), 0644u) << name;
      EXPECT_EQ(readFile(targets[i]), "precious") << name;
    }
  }
}

// "lnk/.." is the folder above the link's target: the task file goes there, beside the result, not
// into the working folder, where the text "lnk/.." normalised would lead.
TEST_F(ZltFilesTest, TaskFileGoesBesideTheResultThroughALink) {
  fs::create_directories(workDir() + "/a/b");
  fs::create_directory_symlink("a/b", workDir() + "/lnk");
  const RunResult r = run({"zlt", "brief", "submit", "--request-file", "req.json", "--out", "lnk/../r.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(workDir() + "/a/r.json"), R"({"task_id":5})");
  ASSERT_TRUE(fileExists(workDir() + "/a/_task.json"));
  EXPECT_NE(readFile(workDir() + "/a/_task.json").find("\"task_id\": 5"), std::string::npos);
  EXPECT_FALSE(fileExists(workDir() + "/_task.json"));
}

}  // namespace
}  // namespace tovi::testing
