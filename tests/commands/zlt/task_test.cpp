// Submit answers, resume hints, the task file and result files.
#include "commands/zlt/task.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"


namespace tovi::zlt {
namespace {

namespace fs = std::filesystem;

// Each case gives parseSubmitTaskID a raw submit answer with "/audit" as the endpoint, and checks
// the parsed id and estimate or the exact error text. The error texts show that endpoint after
// "zlt". An empty expected error means the call must not throw.
TEST(ParseSubmitTaskIDTest, Cases) {
  struct Case {
    std::string answer;
    std::int64_t id;
    std::int64_t estimated;
    std::string error;
  };
  // A note of 400 'x' makes the body longer than 300 characters, so the expected message keeps
  // only its first 300 characters followed by the truncation mark.
  const std::string long400 = R"({"status":"queued","note":")" + std::string(400, 'x') + R"("})";
  // A positive task_id is taken with its estimate. A task_id of 0 yields session_id, here 42. An
  // error beside a positive id still yields that id, here 5. Id -1 turns the error text into a
  // rejection. A body without task_id is quoted in the error. A string id fails the typed parse.
  const std::vector<Case> cases = {
      {R"({"task_id": 12, "estimated_seconds": 90})", 12, 90, ""},
      {R"({"task_id": 0, "session_id": 42})", 42, 0, ""},
      {R"({"task_id": 5, "error": "queue is long"})", 5, 0, ""},
      {R"({"task_id": -1, "error": "gdd_text too short"})", 0, 0, "zlt/audit rejected: gdd_text too short"},
      {R"({"status": "queued"})", 0, 0, R"(submit to zlt/audit returned no task_id (body: {"status": "queued"}))"},
      {long400, 0, 0, "submit to zlt/audit returned no task_id (body: " + long400.substr(0, 300) + "…(truncated))"},
      {R"({"task_id": "12"})", 0, 0,
       "failed to parse submit response: cannot unmarshal string into field submitAnswer.task_id of type int64"},
  };
  for (const auto& c : cases) {
    std::string error;
    // A fresh task each round: the failing cases expect id and estimatedSeconds at 0, the values a
    // task holds when the call throws before assignment.
    SubmittedTask task;
    try {
      // A named result: the optimiser may otherwise build the return value in `task` itself,
      // leaving the previous case's id there when the call throws.
      const SubmittedTask parsed = parseSubmitTaskID(c.answer, "/audit");
      task = parsed;
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Streaming the answer names the failing case in the report.
    EXPECT_EQ(error, c.error) << c.answer;
    EXPECT_EQ(task.id, c.id) << c.answer;
    EXPECT_EQ(task.estimatedSeconds, c.estimated) << c.answer;
  }
}

// resumeHint builds the command path from the root down, "tovi-cli zlt audit run", then adds the
// resume flags and the task id.
TEST(ResumeHintTest, NamesTheCommandAndOutPath) {
  cli::Command root("tovi-cli");
  cli::Command& audit =
      root.addCommand(std::make_unique<cli::Command>("zlt")).addCommand(std::make_unique<cli::Command>("audit"));
  cli::Command& run = audit.addCommand(std::make_unique<cli::Command>("run"));
  // An empty out path leaves out --out altogether.
  EXPECT_EQ(resumeHint(run, 77, ""), "tovi-cli zlt audit run --resume --task-id 77 --wait");
  // The out path is appended as it stands, blank included, with no quoting.
  EXPECT_EQ(resumeHint(run, 77, "out dir/r.json"),
            "tovi-cli zlt audit run --resume --task-id 77 --wait --out out dir/r.json");
}

// Each test gets a fresh temporary folder. tmp is declared before dir, so dir is initialised from
// an existing TempDir.
class FilesTest : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Only the permission bits are returned. A failed stat leaves st zeroed, so the result is then
  // 0.
  static unsigned mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }

  tovi::testing::TempDir tmp;
  fs::path dir = tmp.path();
};

// writeTaskJSON writes _task.json into the folder of the out path, not at the out path itself. The
// file is two-space-indented JSON with its keys in sorted order.
TEST_F(FilesTest, TaskFileBesideTheOutPath) {
  writeTaskJSON((dir / "run1.json").string(), 42, "req.json");
  const std::string content = read(dir / "_task.json");
  // The regex pins the exact layout and key order, and captures submitted_at so its value can be
  // checked against the clock.
  const std::regex shape(R"(\{\n  "request_file": "req.json",\n  "submitted_at": (\d+),\n  "task_id": 42\n\})");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(content, m, shape)) << content;
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Up to 5 seconds may pass between the write and this reading of the clock.
  EXPECT_LE(std::abs(std::stoll(m[1]) - now), 5);
  EXPECT_EQ(mode(dir / "_task.json"), 0644u);
}

// Neither an empty out path nor an out path in a missing folder throws, and no folder is created
// for the task file.
TEST_F(FilesTest, TaskFileFailuresAreIgnored) {
  writeTaskJSON("", 1, "");
  writeTaskJSON((dir / "missing" / "run1.json").string(), 1, "");
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // An empty dir shows that nothing at all was written.
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FilesTest, ResultFileHoldsTheAnswerBytes) {
  // Odd spacing and a number beyond the 64-bit range: the saved file must match these bytes
  // exactly, so the answer is not reparsed.
  const std::string answer = "{\"data\" : [1,\n 2], \"big\": 12345678901234567890123}";
  const fs::path out = dir / "results" / "deep" / "r.json";
  // The missing parent folders results and deep are created on the way.
  saveResultFile(answer, out.string());
  EXPECT_EQ(read(out), answer);
  EXPECT_EQ(mode(out), 0644u);
  // umask can only be read by setting it, so it is set to 0 and put back at once. New folders get
  // 0755 minus the process mask, for example 0755 under mask 022.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode(dir / "results"), 0755u & ~static_cast<unsigned>(mask));

  // A second save over an existing file must replace its content.
  saveResultFile("{}", out.string());
  EXPECT_EQ(read(out), "{}") << "an earlier file is replaced";
}

// Each failure raises an exception that names the failing step. A parent that is a plain file
// fails at mkdir. A target that is a folder fails at the rename that puts the written file in
// place.
TEST_F(FilesTest, ResultFileFailures) {
  std::ofstream(dir / "plain") << "x";
  const std::string under = (dir / "plain" / "r.json").string();
  try {
    saveResultFile("{}", under);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot create output dir: mkdir " + (dir / "plain").string() + ": not a directory");
  }
  fs::create_directory(dir / "taken.json");
  try {
    saveResultFile("{}", (dir / "taken.json").string());
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write output: rename " + (dir / "taken.json").string() + ": is a directory");
  }
}

}  // namespace
}  // namespace tovi::zlt
