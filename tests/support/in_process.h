// Runs command lines of the program's own command tree inside the test: string streams, a
// private config folder holding the test profile, a fixed clock, and a transport that records
// every request to the data endpoint and answers it from the test's script. No request leaves
// the process.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cliutil/context.h"
#include "support/scripted_service.h"
#include "support/temp_dir.h"

namespace tovi::testing {

struct InProcessResult {
  int status = 0;
  std::string out;
  std::string err;  // what the commands wrote, then "Error: ..." as the program entry prints it
};

// The answer to one request of the data endpoint.
using Answerer = std::function<Reply(const RecordedRequest& request)>;

class InProcessRunner {
 public:
  // The data endpoint's base URL of every run.
  static constexpr const char* kDataURL = "http://data.test";

  // A config folder with the profile "test" (key "test-key") as the default, every request
  // answered with {"data":{}}.
  InProcessRunner();

  // Answers the data endpoint's requests from now on; the account endpoint always answers 404,
  // so that the background update check finds nothing.
  void answerWith(Answerer answerer);

  // Replaces config.yaml with these profiles (name → key) and default, or removes it.
  void writeProfiles(const std::map<std::string, std::string>& profiles, const std::string& defaultProfile = "");
  void removeConfig();

  // Runs the words (without the program name) on a fresh context and tree.
  InProcessResult run(const std::vector<std::string>& args);

  // The data endpoint's requests of every run so far, in the order they were sent.
  std::vector<RecordedRequest> sent() const;

  // The folder holding config.yaml, and the home folder.
  const std::string& configDir() const { return configDir_; }
  const std::string& homeDir() const { return home_.path(); }

 private:
  struct Recorder;

  TempDir home_;
  std::string configDir_;
  // Shared with every transport handed out, which may outlive a run on the update check's thread.
  std::shared_ptr<Recorder> recorder_;
};

}  // namespace tovi::testing
