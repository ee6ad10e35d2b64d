// The notice that Ctrl-C and SIGTERM give while a panel task is submitted or waited for.
#pragma once

#include <signal.h>

#include <string>
#include <thread>

#include "cliutil/context.h"

namespace tovi::zlt {

// Ctrl-C and SIGTERM during a wait: the task runs on (and is billed) on the service, so the
// user is told how to re-attach before the process ends. While one lives, SIGINT or SIGTERM
// prints "Error: interrupted by <signal> (last poll at <task path>) — " and the re-attach text
// on the context's error stream, then ends the process by that signal (exit status 130 or 143 in the
// shell). The handler only writes the signal's number to a pipe; a watcher thread of this
// object does the printing. A signal that the process ignored when the wait began stays
// ignored. At most one lives at a time.
class InterruptNotice {
 public:
  InterruptNotice(const cliutil::Context& context, std::string taskPath, std::string resumeHint);
  ~InterruptNotice();
  InterruptNotice(const InterruptNotice&) = delete;
  InterruptNotice& operator=(const InterruptNotice&) = delete;

 private:
  void watch();

  const cliutil::Context& context_;
  std::string taskPath_;
  std::string resumeHint_;
  int pipe_[2] = {-1, -1};
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  std::thread watcher_;
};

}  // namespace tovi::zlt
