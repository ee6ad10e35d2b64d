// The fixture of in-process command tests: the program's own command tree run inside the test,
// its requests answered by a scripted service, with a private config folder that holds no
// profile until the test writes one.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/expect_request.h"
#include "support/in_process.h"
#include "support/scripted_service.h"

namespace tovi::testing {

class InProcessTest : public ::testing::Test {
 protected:
  InProcessTest() {
    runner.removeConfig();
    runner.answerWith([this](const RecordedRequest& request) { return mock.answer(request); });
  }

  // Runs the words (without the program name) as the program would.
  InProcessResult run(const std::vector<std::string>& args) { return runner.run(args); }

  std::string configPath() const { return runner.configDir() + "/config.yaml"; }
  // Writes a configuration with these profiles (name → key) and default.
  void writeProfiles(const std::map<std::string, std::string>& profiles, const std::string& defaultProfile = "") {
    runner.writeProfiles(profiles, defaultProfile);
  }
  // The usual case: one profile "test" with key "test-key", set as default.
  void useTestProfile() { writeProfiles({{"test", "test-key"}}, "test"); }

  // The only request the service received is `want`, sent with the test profile's key.
  void expectOnlyRequest(const ExpectedRequest& want, const std::string& label = "") {
    expectOnlyRequestWithTestKey(mock, want, label);
  }

  ScriptedService mock;
  InProcessRunner runner;
};

}  // namespace tovi::testing
