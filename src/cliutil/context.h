// What every command is handed instead of reading globals and the environment: where its output
// goes, how its requests travel, where the service and the config folder are, the version, the
// environment, the clock, and what the root's hook made of the global flags. `main` builds one
// from the process; a test builds its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/command.h"
#include "client/http.h"
#include "log/logger.h"

namespace tovi::cliutil {

// How often a browser login polls its session and how long the user has to approve it.
struct LoginTiming {
  std::chrono::milliseconds pollInterval{2000};
  std::chrono::milliseconds limit{300000};
};

// How long the account endpoint's shared client (release lookup and download) waits: 30 s to
// connect; a transfer that moves under 1 KiB/s for a whole minute is ended, which stops a server
// that trickles a byte a second yet passes a modem's 5 KiB/s and a stall shorter than a minute;
// a minute in all for the release record, a small answer, and no limit of the whole for the
// download, so that a large archive on a slow line can finish.
struct AccountTiming {
  std::chrono::milliseconds connect{30000};
  client::SpeedFloor speedFloor{1024, std::chrono::seconds{60}};
  std::chrono::milliseconds smallAnswer{60000};
};

// The value of an environment variable; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The clocks and the pause of the run; a test substitutes a clock that it moves.
struct Clock {
  std::function<std::chrono::steady_clock::time_point()> steadyNow = [] { return std::chrono::steady_clock::now(); };
  std::function<std::chrono::system_clock::time_point()> systemNow = [] { return std::chrono::system_clock::now(); };
  std::function<void(std::chrono::nanoseconds)> sleepFor = [](std::chrono::nanoseconds pause) {
    std::this_thread::sleep_for(pause);
  };
};

// What the root's persistent flags said, taken by the root's pre-run hook for the command that runs.
struct GlobalOptions {
  std::string profile;                 // --profile; empty: the default profile
  std::string outputFormat = "table";  // --output, normalised
};

// The process's standard output and error streams. Declared here rather than taken from
// <iostream>, whose every includer registers the streams' initialiser again at start-up.
std::ostream& standardOut();
std::ostream& standardErr();

struct Context {
  std::ostream* out = &standardOut();
  std::ostream* err = &standardErr();
  // Held by every writer of `err` (copies of the context, the logger, the update check), so that
  // texts of several threads never mix; closed when the run ends, for writers that outlive it.
  std::shared_ptr<log::LineLock> errLock = std::make_shared<log::LineLock>();
  client::Transport transport = client::perform;
  std::string dataBaseURL;     // without trailing "/"
  std::string accountBaseURL;  // login and the release lookup; the data endpoint's override does not apply
  std::string version = "unknown";
  std::string configDir;  // holds config.yaml
  std::string homeDir;    // the user's home folder; empty: not defined
  Environment environment = [](std::string_view) { return std::optional<std::string>(); };  // none set
  Clock clock;
  LoginTiming loginTiming;
  AccountTiming accountTiming;
  GlobalOptions options;                // set by the root's pre-run hook
  std::shared_ptr<log::Logger> logger;  // made by the root's pre-run hook; none before it ran

  // The build's endpoints, $QUILLMERE_ENDPOINT_URL over the data endpoint's, the config
  // folder after XDG_CONFIG_HOME and HOME, $HOME, the process environment and the real clocks.
  static Context fromEnvironment(std::string version);

  // The text (whole lines) on the error stream in one write under errLock, flushed at once so
  // that progress shows as it happens.
  void writeErr(std::string_view text) const { errLock->write(*err, text); }
  // writeErr for a thread that may outlive the run and its stream (the update check): it holds
  // errLock and the stream, not the context, and writes nothing once the run has ended.
  std::function<void(std::string_view text)> errWriterBeyondRun() const;
};

}  // namespace tovi::cliutil
