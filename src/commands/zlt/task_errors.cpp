
/*
 * Turns a panel task's failures into ExitErrors: a lost task becomes kExitTaskLost, any other task
 * or poll failure kExitTaskError, and a wait that gave up kExitDeadline. A task counts as lost on
 * a 404 status or when its text holds one of kTaskLostWords. The text is tested as received, but
 * it is shown with control characters and newlines escaped. Only an ordinary task error carries
 * the resume line; a lost task never does.
 */
#include "commands/zlt/task_errors.h"

#include <fmt/format.h>

#include <array>

#include "client/api_error.h"
#include "text/controls.h"
#include "text/duration.h"

namespace tovi::zlt {
namespace {

// Matched anywhere in the text and without regard to case, so "Not Found" or "TASK LOST" inside a
// longer message also counts as lost.
constexpr std::array<std::string_view, 3> kTaskLostWords = {"server restarted", "task lost", "not found"};

// Only A to Z are lowered; every other byte, including non-ASCII ones, passes through unchanged.
char foldASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Both strings are folded into copies and then searched. An empty word is found in any text,
// because find("") returns 0.
bool containsIgnoreCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  std::string foldedText(text);
  std::string foldedWord(word);
  for (char& c : foldedText) c = foldASCII(c);
  for (char& c : foldedWord) c = foldASCII(c);
  return foldedText.find(foldedWord) != std::string::npos;
}

bool mentionsTaskLost(std::string_view text) {
  for (std::string_view word : kTaskLostWords) {
    if (containsIgnoreCase(text, word)) return true;
  }
  return false;
}

ExitError taskFailure(std::string_view text) {
  const std::string shown = text::escapeControls(text, text::Newlines::escape);
  if (mentionsTaskLost(text)) return ExitError(kExitTaskLost, "task lost: " + shown);
  return ExitError(kExitTaskError, "task error: " + shown);
}

// An empty hint gives an empty string, so messages end without a resume line.
std::string resumeLine(std::string_view resumeHint) {
  return resumeHint.empty() ? std::string() : fmt::format("\n  resume with: {}", resumeHint);
}

std::string reattachText(std::string_view resumeHint) {
  return "the server-side task is STILL RUNNING and already billed; do NOT re-submit, re-attach instead" +
         resumeLine(resumeHint);
}

ExitError pollRefused(const client::APIError& refusal, std::string_view resumeHint) {
  const std::string shown = text::escapeControls(refusal.message(), text::Newlines::escape);
  if (refusal.statusCode() == 404 || mentionsTaskLost(refusal.message())) {
    return ExitError(kExitTaskLost, "task lost: " + shown);
  }
  return ExitError(kExitTaskError, "task error: " + shown + resumeLine(resumeHint));
}

ExitError deadlineExceeded(std::string_view taskPath, std::string_view resumeHint,
                           std::chrono::steady_clock::duration waited, bool hasTimeoutFlag) {
  // Rounded to whole seconds before formatting, so a wait of 1799.6 s is reported as 30m0s rather
  // than with fractions.
  const auto elapsed = text::roundDuration(waited, std::chrono::seconds(1));
  std::string msg = fmt::format("gave up waiting after {} (last poll at {}) — {}", text::formatDuration(elapsed),
                                taskPath, reattachText(resumeHint));
  if (hasTimeoutFlag) msg += "\n  (raise the local wait with --timeout <seconds>)";
  return ExitError(kExitDeadline, std::move(msg));
}

// The exception is rethrown so that its type can be inspected. The APIError may sit anywhere in
// the chain of causes. Exceptions not derived from std::exception, and API errors that are neither
// lost nor in-band, come back as the same pointer.
std::exception_ptr classifyTaskFetchError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const auto* api = errors::findInChain<client::APIError>(e);
    if (api == nullptr) return error;
    const std::string shown = text::escapeControls(api->message(), text::Newlines::escape);
    if (api->statusCode() == 404 || mentionsTaskLost(api->message())) {
      return std::make_exception_ptr(ExitError(kExitTaskLost, "task lost: " + shown));
    }
    if (api->inBand()) return std::make_exception_ptr(ExitError(kExitTaskError, "task error: " + shown));
  } catch (...) {
  }
  return error;
}

}  // namespace tovi::zlt
