/*
 * Turns the service's failure texts and refused requests into the exit errors that a panel task
 * ends with. A text that names a lost task gives exit 4, another task failure gives exit 3, and a
 * wait that runs out gives exit 5. One case-folded substring test over three fixed phrases is
 * shared by taskFailure, pollRefused and classifyTaskFetchError, so a 404 or such a phrase ends
 * the run the same way in each. The service's text is escaped so that its newlines stay on the
 * message's line.
 */
#include "commands/zlt/task/task_errors.h"

#include <fmt/format.h>

#include <array>

#include "client/api_error.h"
#include "text/controls.h"
#include "text/duration.h"

namespace tovi::commands::zlt::task {
namespace {

// Matched as substrings in any ASCII case, so "Task NOT FOUND" or "the server restarted" anywhere
// in a text counts as a lost task.
constexpr std::array<std::string_view, 3> kTaskLostWords = {"server restarted", "task lost", "not found"};

char foldASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The word occurs in the text, ASCII letters compared without regard to case.
bool containsIgnoreCase(std::string_view text, std::string_view word) {
  // A word longer than the text cannot occur in it, and returning here also skips the two copies
  // below.
  if (word.size() > text.size()) return false;
  std::string foldedText(text);
  std::string foldedWord(word);
  // Both copies are folded to lower case so that the plain find below compares without regard to
  // case; bytes outside A to Z, such as UTF-8, are left as they are.
  for (char& c : foldedText) c = foldASCII(c);
  for (char& c : foldedWord) c = foldASCII(c);
  return foldedText.find(foldedWord) != std::string::npos;
}

// The text holds one of the words that say the service no longer knows the task.
bool mentionsTaskLost(std::string_view text) {
  for (std::string_view word : kTaskLostWords) {
    if (containsIgnoreCase(text, word)) return true;
  }
  return false;
}

// Exit 4 "task lost: <text>" and exit 3 "task error: <text><after>", the service's text kept on
// the message's line.
ExitError lostTask(std::string_view serviceText) {
  return ExitError(kExitTaskLost, "task lost: " + text::escapeControls(serviceText, text::Newlines::escape));
}
ExitError taskError(std::string_view serviceText, std::string_view after = {}) {
  return ExitError(kExitTaskError,
                   "task error: " + text::escapeControls(serviceText, text::Newlines::escape) + std::string(after));
}

}  // namespace

ExitError taskFailure(std::string_view text) { return mentionsTaskLost(text) ? lostTask(text) : taskError(text); }

std::string resumeLine(std::string_view resumeHint) {
  return resumeHint.empty() ? std::string() : fmt::format("\n  resume with: {}", resumeHint);
}

std::string reattachText(std::string_view resumeHint) {
  return "the server-side task is STILL RUNNING and already billed; do NOT re-submit, re-attach instead" +
         resumeLine(resumeHint);
}

ExitError pollRefused(const client::APIError& refusal, std::string_view resumeHint) {
  // A 404 counts as a lost task whatever the message says; only other refusals carry the resume
  // line.
  if (refusal.statusCode() == 404 || mentionsTaskLost(refusal.message())) return lostTask(refusal.message());
  return taskError(refusal.message(), resumeLine(resumeHint));
}

ExitError deadlineExceeded(std::string_view taskPath, std::string_view resumeHint,
                           std::chrono::steady_clock::duration waited, bool hasTimeoutFlag) {
  // Rounded to a multiple of one second before it is formatted.
  const auto elapsed = text::roundDuration(waited, std::chrono::seconds(1));
  std::string msg = fmt::format("gave up waiting after {} (last poll at {}) — {}", text::formatDuration(elapsed),
                                taskPath, reattachText(resumeHint));
  if (hasTimeoutFlag) msg += "\n  (raise the local wait with --timeout <seconds>)";
  return ExitError(kExitDeadline, std::move(msg));
}

std::exception_ptr classifyTaskFetchError(std::exception_ptr error) {
  try {
    // Rethrowing is how the caught type gets inspected; the APIError may sit anywhere in the chain
    // of nested errors.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const auto* api = errors::findInChain<client::APIError>(e);
    // With no APIError in the chain, for example a local I/O error, the error comes back as it
    // came.
    if (api == nullptr) return error;
    if (api->statusCode() == 404 || mentionsTaskLost(api->message())) {
      return std::make_exception_ptr(lostTask(api->message()));
    }
    // An in-band failure without lost-task words becomes exit 3. An API error that is neither
    // in-band nor a 404, and anything not derived from std::exception, falls through unchanged.
    if (api->inBand()) return std::make_exception_ptr(taskError(api->message()));
  } catch (...) {
  }
  return error;
}

}  // namespace tovi::commands::zlt::task
