// Runs the built tovi-cli with a private configuration folder, pointed at a mock service.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/mock_service.h"
#include "support/temp_dir.h"

namespace tovi::testing {

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// A signal sent to the running program once `ready` returns true (asked every few milliseconds).
struct SignalWhen {
  int signal = 0;
  std::function<bool()> ready;
};

// How the program's surroundings differ from the usual captured pipes.
struct RunOptions {
  std::string stdoutPath;              // when set, stdout is this file (for example /dev/full), not captured
  bool stdoutClosed = false;           // stdout is a pipe whose reader has gone, as with `| head -0`
  unsigned stackKiB = 0;               // when set, the stack limit the program starts with (ulimit -s)
  unsigned addressSpaceKiB = 0;        // when set, the address-space limit it starts with (ulimit -v)
  SignalWhen signal;                   // none unless its signal is set
  std::string binary = TOVI_CLI_PATH;  // another build of the program, or a copy of one
  // Run as root, the program keeps no capability that passes over file modes (setpriv), so that
  // a folder's modes stop it as they stop any user.
  bool obeyFileModes = false;
};

// Runs the program with exactly the given environment; stdin is empty, SIGPIPE at its default.
RunResult runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                     const RunOptions& options);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool fileExists(const std::string& path);
// Permission bits of a file (e.g. 0600).
unsigned fileMode(const std::string& path);
// A config.yaml holding these profiles (name → key) and default.
std::string profilesYAML(const std::map<std::string, std::string>& profiles, const std::string& defaultProfile);

// Base fixture: a mock service, a temporary XDG_CONFIG_HOME and a working folder.
class CliTest : public ::testing::Test {
 protected:
  MockService mock;
  TempDir home;

  std::string configPath() const { return home.path() + "/config/tovi/config.yaml"; }
  // Writes a configuration with these profiles (name → key) and default.
  void writeProfiles(const std::map<std::string, std::string>& profiles, const std::string& defaultProfile = "");
  // The usual case: one profile "test" with key "test-key", set as default.
  void useTestProfile() { writeProfiles({{"test", "test-key"}}, "test"); }

  // Runs tovi-cli in home/work with XDG_CONFIG_HOME, HOME and QUILLMERE_ENDPOINT_URL set.
  RunResult run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extraEnv = {});
  RunResult run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extraEnv,
                const RunOptions& options);
  // run, with the signal sent once `ready` holds (for example once the mock saw a request).
  RunResult runAndSignal(const std::vector<std::string>& args, const SignalWhen& signal,
                         const std::map<std::string, std::string>& extraEnv = {}) {
    RunOptions options;
    options.signal = signal;
    return run(args, extraEnv, options);
  }
  // run, with another build of the program or a copy of one.
  RunResult runAt(const std::string& binary, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& extraEnv = {}) {
    RunOptions options;
    options.binary = binary;
    return run(args, extraEnv, options);
  }
  std::string workDir() const { return home.path() + "/work"; }
};

}  // namespace tovi::testing
