// Runs the built tovi-cli with a private configuration folder, pointed at a mock service.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/mock_service.h"

namespace tovi::testing {

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// Runs the program with exactly the given environment; stdin is empty.
RunResult runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);
// The same for another build of the program, or a copy of one.
RunResult runProgramAt(const std::string& binary, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env);

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool fileExists(const std::string& path);
// Permission bits of a file (e.g. 0600).
unsigned fileMode(const std::string& path);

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
  // The same with another binary.
  RunResult runAt(const std::string& binary, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& extraEnv = {});
  std::string workDir() const { return home.path() + "/work"; }
};

}  // namespace tovi::testing
