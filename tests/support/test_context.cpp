/*
 * Both manual clocks sit under one mutex and always move by the same amount. The context's clock
 * functions each hold a copy of the shared_ptr, so the clock lives as long as any of them.
 */
#include "support/test_context.h"

namespace tovi::testing {
namespace {

std::string take(std::ostringstream& stream) {
  std::string text = stream.str();
  // Emptying the buffer makes the next take return only later output.
  stream.str("");
  return text;
}

}  // namespace

std::chrono::steady_clock::time_point ManualClock::steadyNow() const {
  const std::lock_guard lock(mutex_);
  return steady_;
}

std::chrono::system_clock::time_point ManualClock::systemNow() const {
  const std::lock_guard lock(mutex_);
  return system_;
}

void ManualClock::advance(std::chrono::nanoseconds by) {
  const std::lock_guard lock(mutex_);
  // A step finer than a clock's resolution is truncated for that clock.
  steady_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by);
  system_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
}

cliutil::Clock manualClock(const std::shared_ptr<ManualClock>& clock) {
  cliutil::Clock moved;
  moved.steadyNow = [clock] { return clock->steadyNow(); };
  moved.systemNow = [clock] { return clock->systemNow(); };
  // A pause moves the clock on at once instead of waiting.
  moved.sleepFor = [clock](std::chrono::nanoseconds pause) { clock->advance(pause); };
  return moved;
}

// The context points at this object's own streams, so it is valid only while this object lives.
StreamContext::StreamContext(std::shared_ptr<ManualClock> clock) : clock(std::move(clock)) {
  context.out = &out;
  context.err = &err;
  // The member, not the moved-from parameter, is passed here.
  context.clock = manualClock(this->clock);
}

std::string StreamContext::takeOut() { return take(out); }
std::string StreamContext::takeErr() { return take(err); }

}  // namespace tovi::testing
