// Waiting for a panel task: the long-poll loop, its progress callback and the progress printer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"

namespace tovi::zlt {

// How long a wait without a deadline of its own lasts.
inline constexpr std::chrono::seconds kDefaultWait{1800};

// A request the service holds may take this much longer than its hold.
inline constexpr std::chrono::seconds kHoldMargin{15};

// What one pending, running or done answer reports.
struct ProgressUpdate {
  std::string status;  // the progress status, else the answer's status
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::string message;
  std::vector<std::int64_t> completed;  // the answer's completed canonical ids
  std::vector<std::int64_t> newIDs;     // those this wait has not reported before, in order
};

// Called between two requests; no request is outstanding while it runs.
using ProgressCallback = std::function<void(const ProgressUpdate&)>;

// None: kDefaultWait from the start of the wait.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// timeoutSeconds (not negative) from now, or the latest time the clock holds when that lies
// beyond it: a huge --timeout waits as long as it can instead of overflowing into the past.
std::chrono::steady_clock::time_point deadlineAfter(std::int64_t timeoutSeconds);

// The client time-out of a request that the service holds up to holdSeconds (positive): the
// hold plus kHoldMargin, at most the longest wait the clock holds.
std::chrono::milliseconds heldRequestTimeout(std::int64_t holdSeconds);

// Long-polls kPanelPrefix + taskPath (already escaped) until the task is done and returns
// the answer with a lone "data" envelope taken off. The service holds each request up to
// holdSeconds (below 1: 15). Transport failures are retried after 2 s; every failure the
// service reports ends the wait with exit 3 or 4, the deadline with exit 5 and the hint.
std::string pollTaskWithProgress(const cli::Command& cmd, const ProgressCallback& onProgress,
                                 const std::string& taskPath, std::int64_t holdSeconds, Deadline deadline,
                                 const std::string& resumeHint);

// A callback that prints "[ZLT_RUN] <status> <done>/<total> <message>" whenever the line
// differs from the last one it printed.
ProgressCallback newProgressPrinter();

// The loop with the progress printer: the hold is the interval's whole seconds, the deadline
// timeoutSeconds from now when positive (else the loop's default).
std::string pollResultPayload(const cli::Command& cmd, const std::string& taskPath,
                              std::chrono::nanoseconds pollInterval, std::int64_t timeoutSeconds,
                              const std::string& resumeHint);

// pollResultPayload, then the answer printed in the command's output format.
void pollTaskBounded(const cli::Command& cmd, const std::string& taskPath, std::chrono::nanoseconds pollInterval,
                     std::int64_t timeoutSeconds, const std::string& resumeHint);

}  // namespace tovi::zlt
