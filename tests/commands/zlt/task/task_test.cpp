// Submit answers and resume hints.
#include "commands/zlt/task/task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovi::zlt::task {
namespace {

// A positive task_id is taken as the id, and a zero task_id falls back to session_id. An error
// beside a usable id is ignored. A task_id of -1 with an error becomes a rejection. A missing
// task_id quotes the body, with line breaks escaped and cut to 300 characters. A string task_id
// fails to parse. The path "/audit" appears as "zlt/audit".
TEST(ParseSubmitTaskIDTest, Cases) {
  struct Case {
    std::string answer;
    std::int64_t id;
    std::int64_t estimated;
    std::string error;
  };
  // The body is over 300 characters, so the message keeps its first 300 and appends
  // "…(truncated)".
  const std::string long400 = R"({"status":"queued","note":")" + std::string(400, 'x') + R"("})";
  const std::vector<Case> cases = {
      {R"({"task_id": 12, "estimated_seconds": 90})", 12, 90, ""},
      {R"({"task_id": 0, "session_id": 42})", 42, 0, ""},
      {R"({"task_id": 5, "error": "queue is long"})", 5, 0, ""},
      {R"({"task_id": -1, "error": "gdd_text too short"})", 0, 0, "zlt/audit rejected: gdd_text too short"},
      {R"({"status": "queued"})", 0, 0, R"(submit to zlt/audit returned no task_id (body: {"status": "queued"}))"},
      {long400, 0, 0, "submit to zlt/audit returned no task_id (body: " + long400.substr(0, 300) + "…(truncated))"},
      // The service's text stays on the message's line.
      {R"({"task_id": -1, "error": "short\nError: forged"})", 0, 0, R"(zlt/audit rejected: short\u000aError: forged)"},
      {"{\"status\":\n\"queued\"}", 0, 0,
       R"(submit to zlt/audit returned no task_id (body: {"status":\u000a"queued"}))"},
      {R"({"task_id": "12"})", 0, 0,
       "failed to parse submit response: cannot unmarshal string into field submitAnswer.task_id of type int64"},
  };
  for (const auto& c : cases) {
    std::string error;
    SubmittedTask task;
    try {
      // A named result: the optimiser may otherwise build the return value in `task` itself,
      // leaving the previous case's id there when the call throws.
      const SubmittedTask parsed = parseSubmitTaskID(c.answer, "/audit");
      task = parsed;
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.answer;
    EXPECT_EQ(task.id, c.id) << c.answer;
    EXPECT_EQ(task.estimatedSeconds, c.estimated) << c.answer;
  }
}

// The out path is appended as given, without quoting, even when it holds a space. An empty out
// path adds no --out.
TEST(ResumeHintTest, NamesTheCommandAndOutPath) {
  const std::string run = "tovi-cli zlt audit run";
  EXPECT_EQ(resumeHint(run, 77, ""), "tovi-cli zlt audit run --resume --task-id 77 --wait");
  EXPECT_EQ(resumeHint(run, 77, "out dir/r.json"),
            "tovi-cli zlt audit run --resume --task-id 77 --wait --out out dir/r.json");
}

}  // namespace
}  // namespace tovi::zlt::task
