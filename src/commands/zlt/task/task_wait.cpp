/*
 * Waits on a panel task by long-polling its path until the service reports it done, reports a
 * failure, or the local deadline passes, and prints progress on the way. awaitTask is the entry
 * point. It points the interrupt notice at "still running", runs pollTaskWithProgress, switches
 * the notice to "finished" and hands the answer to the delivery. When a companion is given, it
 * sees each progress update, is told when the wait ends (even by an exception) and works after
 * delivery. A poll that gets no answer from the service is retried after a pause, while any
 * refusal by the service ends the wait.
 */
#include "commands/zlt/task/task_wait.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <string_view>

#include "client/api_error.h"
#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "cliutil/print.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/run_line.h"
#include "commands/zlt/task/task_errors.h"
#include "commands/zlt/task/task_interrupt.h"
#include "errors/errors.h"
#include "json/bind.h"
#include "text/controls.h"

namespace tovi::commands::zlt::task {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

// Hold used when the asked one is below 1 second, for example a --poll-interval of 500ms, whose
// whole seconds are 0.
constexpr std::int64_t kDefaultHoldSeconds = 15;
// Pause before retrying a poll that got no answer, so failed polls are not repeated back to back.
constexpr seconds kRetryPause{2};

struct Progress {
  std::string status;
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::string message;
  std::vector<std::int64_t> completedCanonicalIDs;

  static constexpr char typeName[] = "zlt.Progress";
  static constexpr auto fields =
      std::make_tuple(json::field("status", &Progress::status), json::field("done", &Progress::done),
                      json::field("total", &Progress::total), json::field("message", &Progress::message),
                      json::field("completed_canonical_ids", &Progress::completedCanonicalIDs));
};

struct TaskPollAnswer {
  std::string status;
  std::string error;
  std::string errorMsg;
  Progress progress;

  static constexpr char typeName[] = "zlt.taskPollAnswer";
  static constexpr auto fields = std::make_tuple(
      json::field("status", &TaskPollAnswer::status), json::field("error", &TaskPollAnswer::error),
      json::field("error_msg", &TaskPollAnswer::errorMsg), json::field("progress", &TaskPollAnswer::progress));
};

// The completed ids not seen before in this wait, each once, added to the seen set.
std::vector<std::int64_t> newIDs(const std::vector<std::int64_t>& completed, std::set<std::int64_t>& seen) {
  std::vector<std::int64_t> fresh;
  for (std::int64_t id : completed) {
    // insert's second is true only the first time an id is seen, so an id repeated across polls,
    // or within one list, is passed on once.
    if (seen.insert(id).second) fresh.push_back(id);
  }
  return fresh;
}

// Long-polls the task until it is done and returns the answer with a lone "data" envelope
// taken off; see awaitTask.
std::string pollTaskWithProgress(const cliutil::Context& context, const ProgressCallback& onProgress,
                                 const TaskWait& wait) {
  const cliutil::Clock& clock = context.clock;
  const auto start = clock.steadyNow();
  // Without a deadline the wait is bounded by kDefaultWait from its start.
  const auto until = wait.deadline.value_or(start + kDefaultWait);
  const std::int64_t hold = wait.holdSeconds < 1 ? kDefaultHoldSeconds : wait.holdSeconds;
  const auto gaveUp = [&] {
    return deadlineExceeded(wait.taskPath, wait.resumeHint, clock.steadyNow() - start, wait.timeoutAdvice);
  };
  // A deadline already past ends the wait before any client is built.
  if (clock.steadyNow() > until) throw gaveUp();

  // The client's request timeout is the hold plus kHoldMargin, so a held poll is not cut off by
  // the client before the service answers.
  const client::Client c = cliutil::getClientWithTimeout(context, heldRequestTimeout(hold));
  std::set<std::int64_t> seen;
  for (;;) {
    // Checked only before each poll, so the wait can overrun the deadline by up to one held
    // request and its margin.
    if (clock.steadyNow() > until) throw gaveUp();
    // The query is part of the path so that its order stays as the service documents it.
    const std::string path = fmt::format("{}{}?timeout_seconds={}&response_language={}", kPanelPrefix, wait.taskPath,
                                         hold, wait.responseLanguage);
    std::string body;
    try {
      body = c.get(path);
    } catch (const std::exception& e) {
      const auto* api = errors::findInChain<client::APIError>(e);
      // No APIError in the chain means the service gave no answer, as with a network failure: the
      // run line logs it and the poll is retried after the pause, until the deadline.
      if (api == nullptr) {
        writeRunLine(context, "poll-error " + text::escapeControls(e.what(), text::Newlines::escape));
        clock.sleepFor(kRetryPause);
        continue;
      }
      // Any APIError ends the wait with exit 4 or 3, the latter carrying the resume hint.
      throw pollRefused(*api, wait.resumeHint);
    }

    const std::string answerText(client::unwrapData(body));
    TaskPollAnswer answer;
    try {
      answer = json::decode<TaskPollAnswer>(answerText);
    } catch (const std::exception&) {
      errors::rethrowWrapped("failed to parse poll response");
    }
    // An answer without a progress status reports its top-level status instead.
    if (answer.progress.status.empty()) answer.progress.status = answer.status;

    // All three known states report progress, but only "done" ends the loop, returning the
    // unwrapped answer.
    if (answer.status == "pending" || answer.status == "running" || answer.status == "done") {
      ProgressUpdate update{answer.progress.status,
                            answer.progress.done,
                            answer.progress.total,
                            answer.progress.message,
                            answer.progress.completedCanonicalIDs,
                            {}};
      update.newIDs = newIDs(update.completed, seen);
      onProgress(update);
      if (answer.status == "done") return answerText;
      continue;  // the service's hold paces the loop
    }
    // error_msg wins over error, and "error" without either text becomes "unknown", so that state
    // always fails; any other state with error text fails too, through taskFailure's exit 4 or 3.
    std::string failure = !answer.errorMsg.empty() ? answer.errorMsg : answer.error;
    if (answer.status == "error" && failure.empty()) failure = "unknown";
    // An answer in no known state and without error text is the result.
    if (failure.empty()) return answerText;
    throw taskFailure(failure);
  }
}

}  // namespace

steady_clock::time_point deadlineAfter(steady_clock::time_point now, std::int64_t timeoutSeconds) {
  // The room left before the clock's maximum keeps now + timeout from overflowing; a timeout past
  // it gives time_point::max(), a deadline that is never passed.
  const auto room = std::chrono::duration_cast<seconds>(steady_clock::time_point::max() - now);
  return seconds(timeoutSeconds) >= room ? steady_clock::time_point::max() : now + seconds(timeoutSeconds);
}

std::chrono::milliseconds heldRequestTimeout(std::int64_t holdSeconds) {
  constexpr auto longest = std::chrono::duration_cast<seconds>(steady_clock::duration::max());
  const seconds hold(holdSeconds);
  // Saturates at the largest whole-second duration instead of overflowing when kHoldMargin is
  // added.
  return hold > longest - kHoldMargin ? longest : hold + kHoldMargin;
}

ProgressCallback newProgressPrinter(const cliutil::Context& context) {
  // Every printed line holds "/", so the empty text never matches one.
  return [&context, last = std::string()](const ProgressUpdate& p) mutable {
    std::string line = fmt::format("{} {}/{} {}", text::escapeControls(p.status, text::Newlines::escape), p.done,
                                   p.total, text::escapeControls(p.message, text::Newlines::escape));
    // Identical lines, such as a run of unchanged "running 3/10" polls, are printed once.
    if (line == last) return;
    writeRunLine(context, line);
    last = std::move(line);
  };
}

void awaitTask(const cliutil::Context& context, const TaskWait& wait, const ProgressCallback& onProgress,
               WaitCompanion* companion, const Delivery& deliver, InterruptNotice* notice) {
  const std::string stillRunning = stillRunningNotice(wait.taskPath, wait.resumeHint);
  std::optional<InterruptNotice> own;
  // A caller's notice is reused so that only one lives at a time; otherwise one is made for this
  // wait and removed when it returns or throws.
  InterruptNotice& told = notice != nullptr ? *notice : own.emplace(context, stillRunning);
  told.say(stillRunning);
  const auto finished = [&](std::string_view missing) {
    told.say(finishedNotice(wait.taskPath, missing, wait.resumeHint));
  };
  if (companion == nullptr) {
    std::string answer = pollTaskWithProgress(context, onProgress, wait);
    finished("its result");
    deliver(answer);
    return;
  }
  std::string answer;
  try {
    answer = pollTaskWithProgress(
        context,
        [&](const ProgressUpdate& update) {
          onProgress(update);
          companion->onProgress(update);
        },
        wait);
  } catch (...) {
    // The companion learns on every failure path that the wait ended, and the error then goes on
    // unchanged.
    companion->waitEnded();
    throw;
  }
  // The notice says "finished" before the companion is told and before delivery; after delivery it
  // names the missing players while the companion works on.
  finished("its result");
  companion->waitEnded();
  deliver(answer);
  finished("the missing players");
  companion->afterDelivery(answer);
}

TaskWait resultWait(const cliutil::Context& context, std::string taskPath, std::chrono::nanoseconds pollInterval,
                    std::int64_t timeoutSeconds, std::string resumeHint, std::string responseLanguage) {
  TaskWait wait{.taskPath = std::move(taskPath),
                .responseLanguage = std::move(responseLanguage),
                .holdSeconds = std::chrono::duration_cast<seconds>(pollInterval).count(),
                .resumeHint = std::move(resumeHint)};
  // A timeout of 0 or less sets no deadline, so the poll loop's default bound applies.
  if (timeoutSeconds > 0) wait.deadline = deadlineAfter(context.clock.steadyNow(), timeoutSeconds);
  return wait;
}

void pollTaskBounded(const cliutil::Context& context, const TaskWait& wait) {
  // The answer is printed in the command's output format; there is no companion, and awaitTask
  // makes a notice of its own.
  awaitTask(context, wait, newProgressPrinter(context), nullptr,
            [&context](const std::string& answer) { cliutil::printResult(answer, context); });
}

}  // namespace tovi::commands::zlt::task
