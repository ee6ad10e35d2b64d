// The notice that Ctrl-C and SIGTERM give while a panel task is submitted or waited for.
#pragma once

#include <signal.h>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "cliutil/context.h"
#include "files/unique_fd.h"

namespace tovi::commands::zlt::task {

// Ctrl-C and SIGTERM while a task is submitted, waited for or its result delivered: the task may
// run on (and be billed) on the service, so the user is told what is true and how to go on
// before the process ends. While one lives, SIGINT or SIGTERM prints "Error: interrupted by
// <signal> " and the notice last said on the context's error stream, then ends the process by
// that signal (exit status 130 or 143 in the shell). The handler only writes the signal's number
// to a pipe; a watcher thread of this object does the printing. A signal that the process
// ignored when the notice began stays ignored. At most one lives at a time.
class InterruptNotice {
 public:
  InterruptNotice(const cliutil::Context& context, std::string notice);
  ~InterruptNotice();
  InterruptNotice(const InterruptNotice&) = delete;
  InterruptNotice& operator=(const InterruptNotice&) = delete;

  // What a signal says from now on, after "interrupted by <signal> ".
  void say(std::string notice);

 private:
  void watch();

  const cliutil::Context& context_;
  std::mutex mutex_;    // guards notice_, which the watcher reads
  std::string notice_;  // one or more lines, without the last newline
  // The pipe from the handler to the watcher; the handler finds the write end through a global.
  files::UniqueFd readEnd_;
  files::UniqueFd writeEnd_;
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  std::thread watcher_;
};

// The notices of each phase of a run.

// While the task is submitted: "(submitting to <path>) — " a task may exist already, and the
// command that lists the tasks (under the program's name).
std::string submittingNotice(std::string_view submitPath, std::string_view programName);
// While the task runs on: "(last poll at <task path>) — " it is still running and billed, and
// the command that re-attaches.
std::string stillRunningNotice(std::string_view taskPath, std::string_view resumeHint);
// Once the task has finished: "(last poll at <task path>) — " it has, and the command that
// fetches what the run had not yet fetched (`missing`: "its result", "the missing players").
std::string finishedNotice(std::string_view taskPath, std::string_view missing, std::string_view resumeHint);

}  // namespace tovi::commands::zlt::task
