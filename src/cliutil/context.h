// What every command is handed instead of reading globals and the environment: where its output
// goes, how its requests travel, where the service and the config folder are, the version, and the
// run's logger. `main` builds one from the process; a test builds its own.
#pragma once

#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "client/http.h"
#include "log/log.h"

namespace tovi::cliutil {

// How often a browser login polls its session and how long the user has to approve it.
struct LoginTiming {
  std::chrono::milliseconds pollInterval{2000};
  std::chrono::milliseconds limit{300000};
};

struct Context {
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
  client::Transport transport = client::perform;
  std::string dataBaseURL;     // without trailing "/"
  std::string accountBaseURL;  // login and the release lookup; the data endpoint's override does not apply
  std::string version = "unknown";
  std::string configDir;  // holds config.yaml
  std::string homeDir;    // the user's home folder; empty: not defined
  LoginTiming loginTiming;
  std::shared_ptr<log::Logger> logger;  // made by the root's pre-run hook; none before it ran

  // The build's endpoints, $QUILLMERE_ENDPOINT_URL over the data endpoint's, the config
  // folder after XDG_CONFIG_HOME and HOME, and $HOME.
  static Context fromEnvironment(std::string version);
};

// Makes the context the one that every command of the tree under root reaches; it must outlive
// the tree. Also routes the tree's cmd.out() to the context's output stream.
void attachContext(cli::Command& root, Context& context);

// The context of the command's tree; throws std::logic_error for a tree without one.
Context& contextOf(const cli::Command& command);

}  // namespace tovi::cliutil
