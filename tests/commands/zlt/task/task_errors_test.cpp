// Exit statuses of task failures: lost tasks, task errors, the local deadline and one-shot fetches.
#include "commands/zlt/task/task_errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/api_error.h"
#include "errors/errors.h"

namespace tovi::commands::zlt::task {
namespace {

using namespace std::chrono_literals;

// Each case gives the raw service text, the exit code and the full message. The codes show that
// phrases such as "restarted", "not found" and "lost", in any ASCII case, give 4 and "task lost:".
// Other text gives 3 and "task error:".
TEST(TaskFailureTest, LostWordsGiveExitFour) {
  struct Case {
    std::string text;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Server Restarted during run", 4, "task lost: Server Restarted during run"},
      {"task 12 not found", 4, "task lost: task 12 not found"},
      {"worker: TASK Lost after restart", 4, "task lost: worker: TASK Lost after restart"},
      {"Not Found", 4, "task lost: Not Found"},
      {"task", 3, "task error: task"},
      // Only ASCII letters are compared without regard to case: a long s is no s.
      {"\u017Ferver restarted", 3, "task error: \u017Ferver restarted"},
      {"model quota exceeded", 3, "task error: model quota exceeded"},
      {"unknown", 3, "task error: unknown"},
      // Service text stays on the message's line: it cannot forge another line.
      {"boom\nError: forged\x1b[2J", 3, "task error: boom\\u000aError: forged\\u001b[2J"},
      {"x\n[ZLT_RUN] task lost", 4, "task lost: x\\u000a[ZLT_RUN] task lost"},
  };
  // Both the code and the whole message are checked, so a change in the prefix or the escaping
  // fails here.
  for (const auto& c : cases) {
    const ExitError e = taskFailure(c.text);
    EXPECT_EQ(e.exitCode(), c.code) << c.text;
    EXPECT_STREQ(e.what(), c.message.c_str());
  }
}

// A refusal that is in-band, or any status that is not a lost one, gives 3. The resume hint then
// follows on a real new line, or is left out when the hint is empty. A 404 or a lost phrase gives
// 4 with no hint.
TEST(PollRefusedTest, ATaskErrorSaysHowToReattach) {
  struct Case {
    client::APIError refusal;
    std::string hint;
    int code;
    std::string message;
  };
  const std::string hint = "tovi-cli zlt audit run --resume --task-id 9 --wait";
  // In-band is the fourth APIError field: a 200 marked in-band is still a task error.
  const std::vector<Case> cases = {
      {{500, "internal error", "", false}, hint, 3, "task error: internal error\n  resume with: " + hint},
      {{200, "throttled", "", true}, hint, 3, "task error: throttled\n  resume with: " + hint},
      {{500, "internal error", "", false}, "", 3, "task error: internal error"},
      {{404, "no such task", "", false}, hint, 4, "task lost: no such task"},
      {{500, "worker: Server Restarted", "", false}, hint, 4, "task lost: worker: Server Restarted"},
      {{500, "boom\nError: forged", "", false},
       hint,
       3,
       "task error: boom\\u000aError: forged\n  resume with: " + hint},
      {{404, "gone\r\n[ZLT_RUN] x", "", false}, hint, 4, "task lost: gone\\u000d\\u000a[ZLT_RUN] x"},
  };
  // The message names the case, because only the refusal text shows which case failed.
  for (const auto& c : cases) {
    const ExitError e = pollRefused(c.refusal, c.hint);
    EXPECT_EQ(e.exitCode(), c.code) << c.message;
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// Exit 5 always. The sentence names the wait and the last poll path. The resume line is added only
// for a non-empty hint, and the --timeout line only when the command has that flag, always in that
// order.
TEST(DeadlineExceededTest, Message) {
  const std::string sentence =
      "gave up waiting after 45s (last poll at /ask/123) — the server-side task is STILL RUNNING and already "
      "billed; do NOT re-submit, re-attach instead";
  const std::string resume = "\n  resume with: tovi-cli zlt audit run --resume --task-id 123 --wait";
  const std::string raise = "\n  (raise the local wait with --timeout <seconds>)";
  struct Case {
    std::string hint;
    bool hasTimeoutFlag;
    std::string message;
  };
  const std::string hint = "tovi-cli zlt audit run --resume --task-id 123 --wait";
  // The four cases cover each pairing of empty or set hint with flag or no flag.
  for (const Case& c : {Case{hint, true, sentence + resume + raise}, Case{"", true, sentence + raise},
                        Case{hint, false, sentence + resume}, Case{"", false, sentence}}) {
    const ExitError e = deadlineExceeded("/ask/123", c.hint, 45s, c.hasTimeoutFlag);
    EXPECT_EQ(e.exitCode(), 5);
    EXPECT_EQ(std::string(e.what()), c.message);
  }

  // 3605s prints as 1h0m5s, keeping the zero minutes. The first 31 characters are the 22 of "gave
  // up waiting after " plus "1h0m5s (l".
  const std::string hour = deadlineExceeded("/audit/1", "", 3605s, true).what();
  EXPECT_EQ(hour.substr(0, 31), "gave up waiting after 1h0m5s (l");
}

// error is the input to the classifier. message is checked only for cases whose exit code is not
// 1.
struct FetchCase {
  const char* name;
  std::exception_ptr error;
  int exitCode;
  std::string message;
};

// The APIError is thrown inside a catch so that rethrowWrapped("fetch") wraps the active
// exception. The outer catch captures the wrapped result. nullptr is reached only if
// rethrowWrapped returns without throwing.
std::exception_ptr wrappedAPIError(int status, const std::string& message, bool inBand) {
  try {
    try {
      throw client::APIError(status, message, "", inBand);
    } catch (...) {
      errors::rethrowWrapped("fetch");
    }
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// The classifier finds an APIError even through the "fetch" wrapping. It maps 404 or lost phrases
// to 4 and in-band refusals to 3. A plain 500 and a transport error keep exit 1.
TEST(ClassifyTaskFetchErrorTest, Cases) {
  const std::vector<FetchCase> cases = {
      {"404", std::make_exception_ptr(client::APIError(404, "gone", "", false)), 4, "task lost: gone"},
      {"lost word in a 500", std::make_exception_ptr(client::APIError(500, "TASK LOST", "", false)), 4,
       "task lost: TASK LOST"},
      {"in-band", std::make_exception_ptr(client::APIError(200, "bad input", "", true)), 3, "task error: bad input"},
      {"in-band, two lines", std::make_exception_ptr(client::APIError(200, "bad\nError: forged", "", true)), 3,
       "task error: bad\\u000aError: forged"},
      {"404, two lines", std::make_exception_ptr(client::APIError(404, "gone\nError: forged", "", false)), 4,
       "task lost: gone\\u000aError: forged"},
      {"wrapped", wrappedAPIError(404, "gone", false), 4, "task lost: gone"},
      {"plain 500", std::make_exception_ptr(client::APIError(500, "oops", "", false)), 1, "oops"},
      {"transport", std::make_exception_ptr(errors::Error("request failed: timeout")), 1, "request failed: timeout"},
  };
  for (const auto& c : cases) {
    const std::exception_ptr got = classifyTaskFetchError(c.error);
    try {
      std::rethrow_exception(got);
    } catch (const std::exception& e) {
      EXPECT_EQ(errors::exitCodeOf(e), c.exitCode) << c.name;
      // For exit 1 the classifier must hand back the very same exception_ptr, so identity is
      // compared, not text.
      if (c.exitCode == 1) {
        EXPECT_EQ(got, c.error) << c.name << ": returned unchanged";
      } else {
        EXPECT_EQ(std::string(e.what()), c.message) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace tovi::commands::zlt::task
