/*
 * Runs a program with posix_spawnp, with its standard input and error on /dev/null and its
 * standard output on a pipe. It reads the pipe to end of file, reaps the child and returns the
 * trimmed output. Every failure along the way gives the empty text.
 */
#include "platform/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "files/unique_fd.h"
#include "text/utf8.h"

extern char** environ;

namespace tovi::platform {
namespace {

// Everything the child writes until it closes its end.
std::string drain(int fd) {
  std::string output;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      output.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return output;
    }
  }
}

bool exitedCleanly(pid_t pid) {
  int status = 0;
  // Interrupted waits are retried; any other waitpid error counts as an unclean exit.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string runTrim(const std::string& program, const std::vector<std::string>& args) {
  int pipeFds[2];
  // With O_CLOEXEC, neither end reaches the child except through dup2 onto its descriptor 1, and
  // dup2 clears the flag on that copy.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const files::UniqueFd readEnd(pipeFds[0]);
  files::UniqueFd writeEnd(pipeFds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the write end goes first, so that the read below ends when the child exits.
  static_cast<void>(writeEnd.close());
  if (rc != 0) return {};
  const std::string output = drain(readEnd.get());
  if (!exitedCleanly(pid)) return {};
  return std::string(text::trimSpace(output));
}

}  // namespace tovi::platform
