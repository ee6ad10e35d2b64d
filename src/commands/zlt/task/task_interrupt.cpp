#include "commands/zlt/task/task_interrupt.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ostream>
#include <system_error>

#include "commands/zlt/task/task_errors.h"
#include "files/files.h"
#include "files/live_temps.h"

namespace tovi::commands::zlt::task {
namespace {

// The write end of the live notice's pipe. A handler can reach only global state; a lock-free
// atomic is safe to read there.
std::atomic<int> gNoticePipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Tells the watcher to stop without a signal.
constexpr unsigned char kStop = 0;

extern "C" void onInterrupt(int sig) {
  const int saved = errno;  // the interrupted code may be about to read it
  const auto byte = static_cast<unsigned char>(sig);
  if (const int fd = gNoticePipe.load(); fd >= 0) (void)!::write(fd, &byte, 1);
  errno = saved;
}

// Takes over the signal unless the process ignores it.
void install(int sig, struct sigaction& old) {
  ::sigaction(sig, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

InterruptNotice::InterruptNotice(const cliutil::Context& context, std::string notice)
    : context_(context), notice_(std::move(notice)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  readEnd_ = files::UniqueFd(ends[0]);
  writeEnd_ = files::UniqueFd(ends[1]);
  watcher_ = std::thread([this] { watch(); });
  gNoticePipe.store(writeEnd_.get());
  install(SIGINT, oldInt_);
  install(SIGTERM, oldTerm_);
}

InterruptNotice::~InterruptNotice() {
  ::sigaction(SIGINT, &oldInt_, nullptr);
  ::sigaction(SIGTERM, &oldTerm_, nullptr);
  gNoticePipe.store(-1);
  // A signal that came before the handlers went is ahead of this byte and still ends the process.
  files::writeAll(writeEnd_.get(), std::string(1, static_cast<char>(kStop)));
  watcher_.join();
}

void InterruptNotice::say(std::string notice) {
  const std::lock_guard hold(mutex_);
  notice_ = std::move(notice);
}

void InterruptNotice::watch() {
  unsigned char sig = kStop;
  ssize_t n = 0;
  do {
    n = ::read(readEnd_.get(), &sig, 1);
  } while (n < 0 && errno == EINTR);
  if (n != 1 || sig == kStop) return;

  std::string text;
  {
    const std::lock_guard hold(mutex_);
    text = fmt::format("Error: interrupted by {} {}\n", sig == SIGINT ? "SIGINT" : "SIGTERM", notice_);
  }
  // Straight into the stream's buffer: the standard error stream would first flush standard
  // output, which blocks for good while nobody reads it.
  context_.errLock->write(
      [&stream = *context_.err](std::string_view t) {
        stream.rdbuf()->sputn(t.data(), static_cast<std::streamsize>(t.size()));
        stream.rdbuf()->pubsync();
      },
      text);
  files::removeLiveTemps();
  // Ending by the signal itself tells a calling shell that the user interrupted.
  ::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

std::string submittingNotice(std::string_view submitPath, std::string_view programName) {
  return fmt::format(
      "(submitting to {}) — a server-side task may have been created and already billed; look for it before "
      "submitting again\n  find it with: {} zlt session list",
      submitPath, programName);
}

std::string stillRunningNotice(std::string_view taskPath, std::string_view resumeHint) {
  return fmt::format("(last poll at {}) — {}", taskPath, reattachText(resumeHint));
}

std::string finishedNotice(std::string_view taskPath, std::string_view missing, std::string_view resumeHint) {
  return fmt::format("(last poll at {}) — the server-side task has finished; re-attach to fetch {}{}", taskPath,
                     missing, resumeLine(resumeHint));
}

}  // namespace tovi::commands::zlt::task
