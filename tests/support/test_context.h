// A context for running command code inside a test: standard output and error into strings, and
// clocks that stand still until the code pauses, which moves them on at once, so that a wait of
// any length takes no time and reads the same on every run.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "cliutil/context.h"

namespace tovi::testing {

// Both clocks of a run, moved only by the code's pauses and by the test.
class ManualClock {
 public:
  // They start at the steady clock's epoch and at 2027-01-01 UTC.
  std::chrono::steady_clock::time_point steadyNow() const;
  std::chrono::system_clock::time_point systemNow() const;
  void advance(std::chrono::nanoseconds by);

 private:
  mutable std::mutex mutex_;
  std::chrono::steady_clock::time_point steady_{};
  std::chrono::system_clock::time_point system_{std::chrono::seconds(1798761600)};
};

// The context's clocks read from the manual clock, every pause moving it on; they share it.
cliutil::Clock manualClock(const std::shared_ptr<ManualClock>& clock);

// A context on string streams and a manual clock; everything else as a default context has it.
class StreamContext {
 public:
  // The clock may be shared with other contexts, so that it runs on from one run to the next.
  explicit StreamContext(std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>());
  StreamContext(const StreamContext&) = delete;
  StreamContext& operator=(const StreamContext&) = delete;

  // What was written on either stream since the last take; forgotten then.
  std::string takeOut();
  std::string takeErr();

  std::ostringstream out;
  std::ostringstream err;
  std::shared_ptr<ManualClock> clock;
  cliutil::Context context;
};

}  // namespace tovi::testing
