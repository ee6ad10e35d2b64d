/*
 * Starts the program with posix_spawn. Its stdin is /dev/null. Stdout goes to a pipe, to a file,
 * or to a pipe with no reader, and stderr always goes to a pipe. When limits or dropped
 * capabilities are asked for, the program is wrapped in /bin/sh and setpriv. runProgram then polls
 * the pipes until they close, sends the optional signal once its predicate holds, and kills the
 * program at the time limit. Last it reaps the program and turns the wait status into an exit
 * code. CliTest::run builds the environment from the fixture's mock URL and temporary home, and
 * extraEnv may override any entry.
 */
#include "support/cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tovi::testing {
namespace {

// Wall-clock budget of one run, counted from just after the spawn. Past it the program gets
// SIGKILL and the test fails without stopping.
constexpr auto kRunLimit = std::chrono::seconds(60);

// Does one read per poll wake-up. A zero return (end of file, every writer closed) or a negative
// one marks the pipe closed. The loop in runProgram ends once every watched pipe is closed.
void drain(int fd, std::string& into, bool& open) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
  } else {
    open = false;
  }
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                     const RunOptions& options) {
  const SignalWhen& signal = options.signal;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  // Output is read only when it goes to outPipe and its reader is kept. Otherwise the loop never
  // watches outPipe[0], and result.out stays empty.
  const bool captureOut = options.stdoutPath.empty() && !options.stdoutClosed;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With stdin on /dev/null, a program that reads input meets end of file at once instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!options.stdoutPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // The actions run in order, so the dup2 steps come before these closes. After them the child's
  // only write ends are its fds 1 and 2. Stray copies would keep the pipes open, and the reader
  // would never see end of file.
  for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  // The reader goes before the program starts, so that its first write meets a closed pipe.
  if (options.stdoutClosed) close(outPipe[0]);
  // PWD also serves as the child's working folder. The chdir happens in the child before exec, so
  // a missing folder makes the spawn fail.
  if (auto it = env.find("PWD"); it != env.end()) posix_spawn_file_actions_addchdir_np(&actions, it->second.c_str());

  const std::string& binary = options.binary;
  std::vector<std::string> argStore{binary};
  // The shell lowers the limits for itself and the program it becomes.
  std::string limits;
  if (options.stackKiB != 0) limits += "ulimit -s " + std::to_string(options.stackKiB) + " && ";
  if (options.addressSpaceKiB != 0) limits += "ulimit -v " + std::to_string(options.addressSpaceKiB) + " && ";
  // Capabilities left out of the bounding set are not regained when root starts the program.
  const bool dropCapabilities = options.obeyFileModes && geteuid() == 0;
  if (!limits.empty() || dropCapabilities) {
    const std::string launcher = dropCapabilities ? "setpriv --bounding-set -dac_override,-dac_read_search -- " : "";
    // The binary becomes $0, so the arguments appended below reach it as "$@" without shell
    // quoting. For example, stackKiB 256 gives: ulimit -s 256 && exec "$0" "$@".
    argStore = {"/bin/sh", "-c", limits + "exec " + launcher + "\"$0\" \"$@\"", binary};
  }
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Each pointer points into a string of argStore. Those strings must stay alive and unchanged
  // until posix_spawn returns.
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  // env is the whole environment: nothing is inherited from the test process.
  for (const auto& [k, v] : env) envStore.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  // Ignored signals stay ignored across exec, so SIGPIPE is reset explicitly. With the default, a
  // write to a reader that has gone kills the program, giving status 141 (128 + 13).
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // posix_spawn does no PATH search, so argStore[0] must be a path: either the binary itself or
  // /bin/sh.
  int rc = posix_spawn(&pid, argStore[0].c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent drops its write ends. Otherwise the pipes could never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) throw std::runtime_error("cannot start " + binary);

  RunResult result;
  bool outOpen = captureOut, errOpen = true;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  bool signalPending = signal.signal != 0;
  while (outOpen || errOpen) {
    if (signalPending && signal.ready()) {
      kill(pid, signal.signal);
      signalPending = false;
    }
    // poll skips an entry with a negative fd, so a closed or uncaptured stdout is left out.
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // The timeout is 5 ms while a signal waits, so ready() is asked often. Otherwise it is 1 s, so
    // the deadline is still checked when the program is silent.
    if (poll(fds, 2, signalPending ? 5 : 1000) < 0) break;
    if (fds[0].revents != 0) drain(outPipe[0], result.out, outOpen);
    if (fds[1].revents != 0) drain(errPipe[0], result.err, errOpen);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "tovi-cli ran longer than the test allows";
      break;
    }
  }
  // With stdoutClosed, this end was already closed before the spawn.
  if (!options.stdoutClosed) close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  // Blocks until the program ends. The loop ending only means its pipes closed, or that the
  // deadline passed.
  waitpid(pid, &status, 0);
  // For example, exit(2) gives 2, and death by SIGTERM (15) gives 143, as a shell reports it.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

unsigned fileMode(const std::string& path) {
  struct stat st {};
  // A file that cannot be stat'ed reads as mode 0. The 07777 mask keeps the setuid, setgid and
  // sticky bits as well.
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

std::string profilesYAML(const std::map<std::string, std::string>& profiles, const std::string& defaultProfile) {
  std::string yaml = "default_profile: \"" + defaultProfile + "\"\nprofiles:\n";
  for (const auto& [name, key] : profiles) yaml += "    " + name + ":\n        api_key: " + key + "\n";
  // With no profiles, an empty block after "profiles:" would be YAML null, so the key is rewritten
  // as an empty map. With {test: test-key} the result is default_profile, then profiles:, then
  // "test:" and "api_key: test-key" indented.
  if (profiles.empty()) yaml = "default_profile: \"" + defaultProfile + "\"\nprofiles: {}\n";
  return yaml;
}

void CliTest::writeProfiles(const std::map<std::string, std::string>& profiles, const std::string& defaultProfile) {
  writeFile(configPath(), profilesYAML(profiles, defaultProfile));
}

RunResult CliTest::run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extraEnv) {
  return run(args, extraEnv, RunOptions());
}

RunResult CliTest::run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extraEnv,
                       const RunOptions& options) {
  // The spawn's chdir into PWD fails unless this folder exists.
  std::filesystem::create_directories(workDir());
  std::map<std::string, std::string> env{
      {"PATH", "/usr/bin:/bin"},
      {"HOME", home.path()},
      {"XDG_CONFIG_HOME", home.path() + "/config"},
      {"QUILLMERE_ENDPOINT_URL", mock.url()},
      // The background update check asks the production account endpoint over HTTPS: through a
      // closed loopback proxy it fails at once, without looking the host up or leaving the machine.
      {"https_proxy", "http://127.0.0.1:9"},
      {"PWD", workDir()},
  };
  // Entries in extraEnv win, so a test may replace PWD, HOME or the endpoint.
  for (const auto& [k, v] : extraEnv) env[k] = v;
  return runProgram(args, env, options);
}

}  // namespace tovi::testing
