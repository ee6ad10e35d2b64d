// How a panel task's failures map to exit statuses: task errors, lost tasks and the local deadline.
#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <string_view>

#include "commands/zlt/exit_error.h"

namespace tovi::zlt {

// The word occurs in the text, ASCII letters compared without regard to case.
bool containsIgnoreCase(std::string_view text, std::string_view word);
// The text holds one of the words that say the service no longer knows the task.
bool mentionsTaskLost(std::string_view text);
// Exit 4 "task lost: <text>" when the text mentions a lost task, else exit 3 "task error: <text>".
ExitError taskFailure(std::string_view text);
// What a user needs to know when a wait ends while the task runs on: that it is billed and
// not to be submitted again, and the command that re-attaches to it (when there is one).
std::string reattachText(std::string_view resumeHint);
// Exit 5: the wait that started at `start` gave up while the task still runs on the service.
// The advice to raise --timeout is given only by commands that have the flag.
ExitError deadlineExceeded(std::string_view taskPath, std::string_view resumeHint,
                           std::chrono::steady_clock::time_point start, bool hasTimeoutFlag);
// A one-shot result fetch's failure: a 404 or lost-task message gives exit 4, an in-band
// failure exit 3; anything else comes back unchanged.
std::exception_ptr classifyTaskFetchError(std::exception_ptr error);

}  // namespace tovi::zlt
