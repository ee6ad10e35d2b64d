// Where outside text meets the terminal, end to end: what is printed has its controls escaped and
// stays on its lines, while what is sent and the files the program writes keep their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/panel_test.h"
#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

// NEL (a C1 control) and DEL, as they stand in UTF-8 text.
const std::string kControls = "\xc2\x85\x7f";
const std::string kControlsEscaped = "\\u0085\\u007f";

class TerminalTextTest : public PanelTest {
 protected:
  void SetUp() override { useTestProfile(); }
};

TEST_F(TerminalTextTest, RequestsAndFilesKeepTheirBytesWhatIsPrintedEscapesThem) {
  const std::string done =
      R"({"status":"done","session_id":77,"note":"n)" + kControls + R"(","feedback_by_player":[{"canonical_id":1}]})";
  const std::string feedback = R"({"canonical_id":1,"session_id":77,"answers":["a)" + kControls + R"("]})";
  mock.on("POST", "/api/v1/zlt/ask", dataReply(R"({"task_id":77})"));
  mock.on("GET", "/api/v1/zlt/ask/77", dataReply(done));
  mock.on("GET", "/api/v1/zlt/ask/77/feedback/1", dataReply(feedback));
  const std::string requestFile = "req" + kControls + ".json";
  writeFile(workDir() + "/" + requestFile, R"({"model":"m)" + kControls + R"(","tag":"\u0085"})");
  writeFile(workDir() + "/run/notes.txt", "");  // the folder exists, so the task file is written at submit

  const RunResult r =
      run({"zlt", "ask", "submit", "--request-file", requestFile, "--question", "q" + kControls, "--wait",
           "--poll-interval", "1s", "--fanout-dir", "run/players", "--out", "run/result.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The question and the file's members go out as they stand, escapes kept as written.
  EXPECT_EQ(mock.requests().front().body, R"({"model":"m)" + kControls + R"(","questions":["q)" + kControls +
                                              R"("],"response_language":"en","tag":"\u0085"})");
  const std::string task = readFile(workDir() + "/run/_task.json");
  EXPECT_NE(task.find("\"request_file\": \"" + requestFile + "\""), std::string::npos) << task;
  EXPECT_EQ(readFile(workDir() + "/run/result.json"), done);
  EXPECT_EQ(readFile(workDir() + "/run/players/1.json"), feedback);

  // Printed, the same texts show their controls escaped, in the answer and in a record.
  const RunResult printed = run({"-o", "json", "zlt", "ask", "result", "77"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("\"note\": \"n" + kControlsEscaped + "\""), std::string::npos) << printed.out;
  EXPECT_EQ(printed.out.find_first_of("\x7f\x85"), std::string::npos);
  mock.on("GET", "/api/v1/apps/730", dataReply(R"({"base":{"steam_appid":730,"name":"x)" + kControls + R"("}})"));
  const RunResult record = run({"-o", "json", "apps", "get", "730"});
  ASSERT_EQ(record.status, 0) << record.err;
  EXPECT_NE(record.out.find("\"name\": \"x" + kControlsEscaped + "\""), std::string::npos) << record.out;
  EXPECT_EQ(record.out.find_first_of("\x7f\x85"), std::string::npos);
}

TEST_F(TerminalTextTest, ServiceTextInAnErrorStaysOnItsLine) {
  struct Case {
    std::vector<std::string> args;
    Reply reply;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"apps", "get", "730"},
       Reply{500, R"({"message": "boom\nError: forged line"})"},
       "Error: API error (500): boom\\u000aError: forged line\n"},
      {{"apps", "get", "730"},
       Reply{200, R"({"error": "quota\r\nError: forged line"})"},
       "Error: API error (in-band, HTTP 200): quota\\u000d\\u000aError: forged line\n"},
      {{"apps", "get", "730"},
       Reply{502, "<html>\r\n<p>busy</p>\r\n</html>\r\n"},
       "Error: API error (502): <html>\\u000d\\u000a<p>busy</p>\\u000d\\u000a</html>\\u000d\\u000a\n"},
      // The program's own line break stays, the service's is escaped.
      {{"zlt", "ask", "result", "9", "--wait", "--poll-interval", "1s"},
       Reply{500, R"({"detail": "internal\nError: forged line"})"},
       "Error: task error: internal\\u000aError: forged line\n"
       "  resume with: tovi-cli zlt ask result 9 --wait --timeout 3600\n"},
  };
  for (const Case& c : cases) {
    mock.reset();
    // A case's command reads one of the two.
    mock.on("GET", "/api/v1/apps/730", c.reply).optional();
    mock.on("GET", "/api/v1/zlt/ask/9", c.reply).optional();
    const RunResult r = run(c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace tovi::testing
