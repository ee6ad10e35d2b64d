// Browser login against the mock account endpoint: what it prints, what it sends, the profile it writes.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/command.h"
#include "cli/execute.h"
#include "cliutil/context.h"
#include "commands/account/auth.h"
#include "commands/account/login.h"
#include "profile/config_file.h"
#include "profile/config_path.h"
#include "support/cli_runner.h"
#include "support/mock_service.h"
#include "support/test_context.h"

namespace tovi::commands::account {
namespace {

using tovi::testing::dataReply;
using tovi::testing::Reply;
using namespace std::chrono_literals;

constexpr const char* kStartPath = "/api/v1/cli/login/start";
constexpr const char* kActivation = "https://account.example/activate?code=42";
constexpr const char* kNewKey = "qm-live-0123456789abcdef";

// error stays nullopt when execute returned without throwing; out holds whatever was printed
// either way.
struct Outcome {
  std::optional<std::string> error;
  std::string out;
};

// extra is raw JSON spliced in after the status field, so it must begin with a comma.
Reply status(const std::string& value, const std::string& extra = "") {
  return dataReply(R"({"status":")" + value + "\"" + extra + "}");
}

// header() gives "" both for a missing header and for an empty one; this compares names without
// regard to case and tells the two apart.
bool hasHeader(const tovi::testing::RecordedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

Reply done() { return status("done", std::string(R"(,"api_key":")") + kNewKey + R"(","prefix":"qm-live")"); }

// The auth group under a bare root whose context points at the mock and a private configuration
// folder, with a PATH that holds only the fake browser opener (when a test installs one).
class LoginTest : public ::testing::Test {
 protected:
  // PATH is replaced by the private bin folder so that only an opener the test installs can be
  // found; TearDown puts the saved value back. Requests still go to /api/v1/..., trailing slash on
  // the base or not, as the recorded paths show.
  void SetUp() override {
    savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.path().c_str(), 1);
    context.accountBaseURL = mock.url() + "/";
    context.configDir = home.path() + "/tovi";
    context.version = "v1.3.13";
    // The program's own timing: the pauses between polls move this clock on instead of taking time.
    context.loginTiming = {2s, 300s};
    context.clock = tovi::testing::manualClock(std::make_shared<tovi::testing::ManualClock>());
    // The root declares --profile/-p as a persistent flag, the one auth login reads.
    root = std::make_unique<cli::Command>("tovi-cli");
    root->persistentFlags().addText("profile", 'p', "", "");
    root->addCommand(newAuthCommand(context));
  }
  void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }

  // The context and the root share one output stream per run. Any exception's text becomes the
  // Outcome's error instead of ending the test.
  Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out;
    context.out = &out;
    root->setOut(out);
    Outcome outcome;
    try {
      cli::execute(*root, args);
    } catch (const std::exception& e) {
      outcome.error = e.what();
    }
    outcome.out = out.str();
    return outcome;
  }

  // A browser opener that writes the address it was given into a file.
  void installOpener() {
    // The script writes its first argument into the opened file; chmod 0755 makes it runnable.
    const std::string path = bin.path() + "/xdg-open";
    tovi::testing::writeFile(path, "#!/bin/sh\nprintf '%s' \"$1\" > " + openedFile() + "\n");
    ::chmod(path.c_str(), 0755);
  }
  std::string openedFile() const { return bin.path() + "/opened"; }
  // The opener is a process of its own, which no clock of the test moves: give it a moment.
  std::string openedAddress() const {
    // Waits at most 200 × 10 ms = 2 s for the file before reading it.
    for (int i = 0; i < 200 && !tovi::testing::fileExists(openedFile()); ++i) std::this_thread::sleep_for(10ms);
    return tovi::testing::readFile(openedFile());
  }

  std::string configPath() const { return home.path() + "/tovi/config.yaml"; }
  void writeConfig(const std::string& yaml) { tovi::testing::writeFile(configPath(), yaml); }

  tovi::testing::MockService mock;
  tovi::testing::TempDir home;
  tovi::testing::TempDir bin;
  std::string savedPath;
  cliutil::Context context;
  std::unique_ptr<cli::Command> root;
};

// dots holds one '.' per poll that did not finish the login.
std::string transcript(const std::string& dots, const std::string& closing) {
  return std::string("Opening browser to complete login...\n\n  ") + kActivation +
         "\n\nIf the browser does not open, visit the URL above manually.\n\nWaiting for authorization" + dots +
         " ✓\n" + closing;
}

// The session id "s/1?x" is percent-encoded into the status path. The three replies are served in
// turn: pending, a 502 and done. That gives "..", and four requests in all (the start plus three
// polls). The start is an empty POST, and no request carries Authorization or Content-Type. The
// file is written with mode 0600.
TEST_F(LoginTest, FreshLoginWritesTheDefaultProfile) {
  installOpener();
  mock.on("POST", kStartPath,
          dataReply(std::string(R"({"session_id":"s/1?x","activation_url":")") + kActivation + "\"}"));
  mock.on("GET", "/api/v1/cli/login/status/s%2F1%3Fx", {status("pending"), Reply{502, "bad gateway"}, done()});

  const Outcome r = run({"auth", "login"});
  ASSERT_EQ(r.error, std::nullopt);
  EXPECT_EQ(r.out, transcript("..", "\n✓ Logged in as qm-live. Profile: \"default\" (default)\n"));
  EXPECT_EQ(openedAddress(), kActivation);

  const profile::Config config = profile::loadConfig(context.configDir);
  EXPECT_EQ(config.defaultProfile, "default");
  ASSERT_EQ(config.profiles.size(), 1u);
  EXPECT_EQ(config.profiles.at("default").apiKey, kNewKey);
  EXPECT_EQ(tovi::testing::fileMode(configPath()), 0600u);

  const auto requests = mock.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, kStartPath);
  EXPECT_EQ(requests[0].body, "");
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "tovi-cli/v1.3.13 (linux; amd64)");
    EXPECT_FALSE(hasHeader(request, "Authorization"));
    EXPECT_FALSE(hasHeader(request, "Content-Type"));
  }
  EXPECT_EQ(requests[3].method, "GET");
  EXPECT_EQ(requests[3].query, "");
}

// Logging into another profile adds it and leaves default_profile alone. Logging into an existing
// one prints its old key masked: "sk-old-key-123456" shows only "sk-o" and "3456". Neither key
// appears in full.
TEST_F(LoginTest, ProfileChoiceAndOverwrite) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string profile;
    std::string closing;
  };
  const std::vector<Case> cases = {
      {"another profile leaves the default",
       {"auth", "login", "--profile", "work"},
       "work",
       "\n✓ Logged in as qm-live. Profile: \"work\"\n"},
      {"same profile is overwritten",
       {"auth", "login", "-p", "default"},
       "default",
       "  Profile \"default\" already exists (key: sk-o****3456), overwriting.\n"
       "\n✓ Logged in as qm-live. Profile: \"default\" (default)\n"},
  };
  installOpener();
  mock.on("POST", kStartPath, dataReply(std::string(R"({"session_id":"s1","activation_url":")") + kActivation + "\"}"));
  mock.on("GET", "/api/v1/cli/login/status/s1", done());
  for (const auto& c : cases) {
    // Rewritten before each case, so the second case sees the original file and not the first
    // case's result.
    writeConfig("default_profile: default\nprofiles:\n    default:\n        api_key: sk-old-key-123456\n");
    const Outcome r = run(c.args);
    ASSERT_EQ(r.error, std::nullopt) << c.name;
    EXPECT_EQ(r.out, transcript("", c.closing)) << c.name;
    EXPECT_EQ(r.out.find("sk-old-key-123456"), std::string::npos) << c.name;
    EXPECT_EQ(r.out.find(kNewKey), std::string::npos) << c.name;

    const profile::Config config = profile::loadConfig(context.configDir);
    EXPECT_EQ(config.defaultProfile, "default") << c.name;
    EXPECT_EQ(config.profiles.at(c.profile).apiKey, kNewKey) << c.name;
  }
}

// With no opener installed, the failure to start it is printed as a note and the login goes on to
// save the key.
TEST_F(LoginTest, MissingOpenerOnlyPrintsANotice) {
  mock.on("POST", kStartPath, dataReply(std::string(R"({"session_id":"s1","activation_url":")") + kActivation + "\"}"));
  mock.on("GET", "/api/v1/cli/login/status/s1", done());
  const Outcome r = run({"auth", "login"});
  ASSERT_EQ(r.error, std::nullopt);
  EXPECT_NE(r.out.find("visit the URL above manually.\n"
                       "  (could not open browser automatically: start xdg-open: no such file or directory)\n"
                       "\nWaiting for authorization ✓\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(profile::loadConfig(context.configDir).profiles.at("default").apiKey, kNewKey);
}

// Each address is refused before the opener runs, so the opened file never appears. The refused
// forms are a non-web scheme, a leading dash, an empty host, a relative path and embedded control
// characters.
TEST_F(LoginTest, OnlyWebAddressesReachTheOpener) {
  struct Case {
    std::string address;  // as the service sends it, JSON-escaped
    std::string reason;
  };
  const std::string notWeb = "the address is not an absolute http:// or https:// URL";
  const std::vector<Case> cases = {
      {"file:///etc/passwd", notWeb},
      {"javascript:alert(1)", notWeb},
      {"--help", notWeb},
      {"https:///no-host", notWeb},
      {"/activate?code=42", notWeb},
      {"https://account.example/\\u001b[2J", "the address holds control characters"},
  };
  installOpener();
  mock.on("GET", "/api/v1/cli/login/status/s1", done());
  for (const auto& c : cases) {
    mock.on("POST", kStartPath, dataReply(R"({"session_id":"s1","activation_url":")" + c.address + "\"}"));
    const Outcome r = run({"auth", "login"});
    ASSERT_EQ(r.error, std::nullopt) << c.address;
    EXPECT_NE(r.out.find("  (could not open browser automatically: not opened: " + c.reason + ")\n"), std::string::npos)
        << c.address << "\n"
        << r.out;
    EXPECT_FALSE(tovi::testing::fileExists(openedFile())) << c.address;
  }
}

TEST_F(LoginTest, ServiceTextIsPrintedWithItsControlsEscaped) {
  struct Case {
    std::string sent;   // inside the answer's JSON strings
    std::string shown;  // on the terminal
  };
  const std::vector<Case> cases = {
      {R"(\u001b[2J)", R"(\u001b[2J)"},
      {R"(\u001b]8;;https://elsewhere.example\u001b\\x)", R"(\u001b]8;;https://elsewhere.example\u001b\x)"},
      {R"(\u001b]52;c;cHduZWQ=\u0007)", R"(\u001b]52;c;cHduZWQ=\u0007)"},
      {R"(a\rb\nc)", R"(a\u000db\u000ac)"},
      {R"(\u0085\u009b2J)", R"(\u0085\u009b2J)"},
  };
  for (const auto& c : cases) {
    mock.on("POST", kStartPath,
            dataReply(R"({"session_id":"s1","activation_url":"https://account.example/)" + c.sent + "\"}"));
    mock.on("GET", "/api/v1/cli/login/status/s1",
            status("done", std::string(R"(,"api_key":")") + kNewKey + R"(","prefix":"qm-)" + c.sent + "\""));
    const Outcome r = run({"auth", "login"});
    ASSERT_EQ(r.error, std::nullopt) << c.sent;
    EXPECT_EQ(r.out.rfind("Opening browser to complete login...\n\n  https://account.example/" + c.shown + "\n\n", 0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\n✓ Logged in as qm-" + c.shown + ". Profile: \"default\""), std::string::npos) << r.out;
  }
}

// The scheme check ignores case, and the address reaches the opener unchanged.
TEST_F(LoginTest, WebAddressesInAnyCaseAreOpened) {
  installOpener();
  const std::string address = "HTTP://account.example/activate";
  mock.on("POST", kStartPath, dataReply(R"({"session_id":"s1","activation_url":")" + address + "\"}"));
  mock.on("GET", "/api/v1/cli/login/status/s1", done());
  const Outcome r = run({"auth", "login"});
  ASSERT_EQ(r.error, std::nullopt);
  EXPECT_EQ(r.out.find("could not open"), std::string::npos) << r.out;
  EXPECT_EQ(openedAddress(), address);
}

// An envelope error's msg is quoted as an API error. An empty msg or a non-JSON page falls back to
// the whole body as a server error. On a 200, a body without usable data reads as an unexpected
// response showing that data, or nothing at all. The error code is ignored. Nothing is printed.
TEST_F(LoginTest, StartFailures) {
  struct Case {
    const char* name;
    Reply reply;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"envelope error", Reply{500, R"({"error":{"code":7,"msg":"boom"}})"}, "API error (500): boom"},
      {"error page", Reply{500, "<html>down</html>"}, "server error (500): <html>down</html>"},
      {"empty message", Reply{403, R"({"error":{"code":3,"msg":""}})"},
       R"(server error (403): {"error":{"code":3,"msg":""}})"},
      {"not JSON", Reply{200, "hello"}, "unexpected response: hello"},
      {"payload of the wrong shape", Reply{200, R"({"data":[1,2]})"}, "unexpected response: [1,2]"},
      {"no payload", Reply{200, R"({"error":{"code":0,"msg":"ignored"}})"}, "unexpected response: "},
  };
  for (const auto& c : cases) {
    mock.on("POST", kStartPath, c.reply);
    const Outcome r = run({"auth", "login"});
    EXPECT_EQ(r.error, "failed to start login: " + c.error) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }

  mock.on("POST", kStartPath, Reply::brokenConnection());
  const Outcome broken = run({"auth", "login"});
  ASSERT_TRUE(broken.error.has_value());
  EXPECT_EQ(broken.error->rfind("failed to start login: connection failed: ", 0), 0u) << *broken.error;
  // No configuration file is created by a login that failed to start.
  EXPECT_FALSE(tovi::testing::fileExists(configPath()));
}

// Expired, missing status, or done without a key end at once. Pending, or a service that keeps
// failing, keeps polling until the limit. No ✓ is printed and no file is written.
TEST_F(LoginTest, PollingEndings) {
  struct Case {
    const char* name;
    Reply reply;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"expired", status("expired"), "login session expired or invalid. Please run 'tovi-cli auth login' again"},
      {"no status", dataReply("{}"), "login session expired or invalid. Please run 'tovi-cli auth login' again"},
      {"done without a key", status("done"),
       "login finished without an API key. Please run 'tovi-cli auth login' again"},
      {"never approved", status("pending"), "login timed out. Please try again"},
      {"service keeps failing", Reply{500, R"({"error":{"code":1,"msg":"down"}})"},
       "login timed out. Please try again"},
  };
  installOpener();
  context.loginTiming = {2s, 5s};  // three polls, then the limit
  mock.on("POST", kStartPath, dataReply(std::string(R"({"session_id":"s1","activation_url":")") + kActivation + "\"}"));
  for (const auto& c : cases) {
    mock.on("GET", "/api/v1/cli/login/status/s1", c.reply);
    const Outcome r = run({"auth", "login"});
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.out.find(" ✓"), std::string::npos) << c.name;
  }
  EXPECT_FALSE(tovi::testing::fileExists(configPath()));
}

// The configuration is loaded only after the key has arrived. A YAML parse error fails the login
// with the file's path in the message and leaves the file as it was.
TEST_F(LoginTest, UnreadableConfigurationKeepsTheFile) {
  installOpener();
  mock.on("POST", kStartPath, dataReply(std::string(R"({"session_id":"s1","activation_url":")") + kActivation + "\"}"));
  mock.on("GET", "/api/v1/cli/login/status/s1", done());
  writeConfig("profiles: [\n");
  const Outcome r = run({"auth", "login"});
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(r.error->rfind("failed to load config: parse config file " + configPath() + ": ", 0), 0u) << *r.error;
  EXPECT_EQ(tovi::testing::readFile(configPath()), "profiles: [\n");
}

}  // namespace
}  // namespace tovi::commands::account
