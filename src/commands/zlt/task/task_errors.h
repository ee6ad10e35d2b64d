// How a panel task's failures end the run: the exit statuses 3 to 5 and their messages.
#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <string_view>

#include "client/api_error.h"
#include "errors/errors.h"
#include "errors/exit_status.h"

namespace tovi::commands::zlt::task {

using errors::ExitError;
using errors::kExitDeadline;
using errors::kExitFanoutFailed;
using errors::kExitTaskError;
using errors::kExitTaskLost;

// Exit 4 "task lost: <text>" when the text mentions a lost task ("server restarted", "task lost",
// "not found", ASCII letters in any case), else exit 3 "task error: <text>".
ExitError taskFailure(std::string_view text);
// "\n  resume with: <hint>", or nothing without a hint.
std::string resumeLine(std::string_view resumeHint);
// What a user needs to know when a wait ends while the task runs on: that it is billed and
// not to be submitted again, and the command that re-attaches to it (when there is one).
std::string reattachText(std::string_view resumeHint);
// Exit 5: the wait gave up after `waited` while the task still runs on the service. The advice
// to raise --timeout is given only by commands that have the flag.
ExitError deadlineExceeded(std::string_view taskPath, std::string_view resumeHint,
                           std::chrono::steady_clock::duration waited, bool hasTimeoutFlag);
// The service refused a poll (an HTTP status or an in-band error), which says nothing about the
// task itself: a 404 or lost-task message gives exit 4; anything else exit 3 "task error: <text>"
// with the resume line, since the task may still run, billed, and is to be re-attached, not
// submitted again.
ExitError pollRefused(const client::APIError& refusal, std::string_view resumeHint);
// A one-shot result fetch's failure: a 404 or lost-task message gives exit 4, an in-band
// failure exit 3; anything else comes back unchanged.
std::exception_ptr classifyTaskFetchError(std::exception_ptr error);

}  // namespace tovi::commands::zlt::task
