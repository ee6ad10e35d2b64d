// The release record, the order of versions, the background notice and `update check`, over a stand-in transport.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/execute.h"
#include "client/client.h"
#include "cliutil/context.h"
#include "commands/update/release.h"
#include "commands/update/update.h"

namespace tovi::commands::update {
namespace {

using namespace std::chrono_literals;

// The path of the lookup, appended to the account base URL.
constexpr const char* kLatestPath = "/api/v1/cli/releases/latest";

// Builds a reply with the record under "data", in which only the version and changelog vary. Both
// are pasted into the JSON unescaped, so they must not contain quotes or backslashes.
std::string release(const std::string& version, const std::string& changelog = "") {
  return R"({"data":{"version":")" + version + R"(","released_at":"2026-03-01","changelog":")" + changelog +
         R"(","platforms":{"linux-amd64.tar.gz":{"type":"archive","platform":"linux-amd64",)"
         R"("filename":"tovi-cli.tar.gz","url":"https://dl.example/t.tgz","sha256":"ab12","size":4200000}}}})";
}

client::HTTPResponse answer(int status, std::string body) { return {status, std::move(body), ""}; }

// splitVer drops one leading "v", so "vv1" makes the first part 0. Anything after "-" or "+" is
// cut before the split on dots: "1.2-rc.7" loses ".7" and gives [1,2,0]. A part that is not all
// digits becomes 0, missing parts are 0, parts after the third are ignored, and an overflowing
// part is clamped to the int64 maximum.
TEST(VersionOrderTest, SplitVer) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* in;
    std::array<std::int64_t, 3> out;
  };
  const std::vector<Case> cases = {
      {"v1.3.13", {1, 3, 13}},
      {"1.3.13", {1, 3, 13}},
      {"vv1.2.3", {0, 2, 3}},
      {"1.2.3-rc1", {1, 2, 3}},
      {"1.2.3+build7", {1, 2, 3}},
      {"1.2-rc.7", {1, 2, 0}},
      {"1.2", {1, 2, 0}},
      {"", {0, 0, 0}},
      {"unknown", {0, 0, 0}},
      {"1.2.3.4", {1, 2, 3}},
      {"1.x.3", {1, 0, 3}},
      {"1.2a.3", {1, 0, 3}},
      {"99999999999999999999.1", {kMax, 1, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitVer(c.in), c.out) << c.in;
}

// Versions compare part by part as numbers, so 1.10.0 is newer than 1.9.9. A hotfix suffix and a
// missing third part do not make a version newer. For the running versions "unknown" and
// "vunknown", releaseIsNewer still reports newer, yet updateNotice returns nothing. Note that
// updateNotice takes (release, running), the reverse of releaseIsNewer's order.
TEST(VersionOrderTest, ReleaseIsNewerAndTheNotice) {
  struct Case {
    const char* running;
    const char* release;
    bool newer;
    bool notice;
  };
  const std::vector<Case> cases = {
      {"v1.3.13", "v1.4.0", true, true},
      {"v1.3.13", "v1.3.13", false, false},
      {"v1.3.13", "v1.3.13-hotfix", false, false},
      {"v1.9.9", "1.10.0", true, true},
      {"v1.10.0", "v1.9.9", false, false},
      {"1.2", "1.2.0", false, false},
      {"unknown", "v0.0.1", true, false},
      {"vunknown", "v9.0.0", true, false},
      {"v2.0.0", "", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(releaseIsNewer(c.running, c.release), c.newer) << c.running << " " << c.release;
    EXPECT_EQ(updateNotice(c.release, c.running).has_value(), c.notice) << c.running << " " << c.release;
  }
  EXPECT_EQ(updateNotice("v1.4.0", "v1.3.13"),
            "\n💡 tovi-cli v1.4.0 is available (you have v1.3.13). Run 'tovi-cli update install' to upgrade.\n\n");
}

TEST(VersionOrderTest, NoticeShowsTheServiceVersionEscaped) {
  EXPECT_EQ(updateNotice("v1.4.0\x1b]0;pwned\x07\n[forged] \u009b2J", "v1.3.13"),
            "\n💡 tovi-cli v1.4.0\\u001b]0;pwned\\u0007\\u000a[forged] \\u009b2J is available (you have v1.3.13). Run "
            "'tovi-cli update install' to upgrade.\n\n");
}

// The account endpoint in-process: every request gets the reply and is kept.
class ReleaseTest : public ::testing::Test {
 protected:
  // Every request is recorded, and the reply current at the time of the call is returned, so a
  // test can change reply between calls.
  ReleaseTest() {
    context.accountBaseURL = "https://account.test/";
    context.version = "v1.3.13";
    context.transport = [this](const client::HTTPRequest& request) {
      sent.push_back(request);
      return reply;
    };
  }
  // The client is rebuilt from context on each call, so a transport replaced later in a test is
  // the one that gets used.
  account::AccountClient endpoint() const { return account::accountClient(context); }

  client::HTTPResponse reply = answer(200, "");
  std::vector<client::HTTPRequest> sent;
  cliutil::Context context;
};

TEST_F(ReleaseTest, FetchLatestReadsTheRecord) {
  // Text after the first JSON value is ignored rather than failing the decode.
  reply.body = release("v1.4.0", "Faster.") + "\n{trailing}";
  const CliRelease latest = fetchLatest(endpoint());
  EXPECT_EQ(latest.version, "v1.4.0");
  EXPECT_EQ(latest.releasedAt, "2026-03-01");
  EXPECT_EQ(latest.changelog, "Faster.");
  ASSERT_EQ(latest.platforms.count("linux-amd64.tar.gz"), 1u);
  const CliReleaseAsset& asset = latest.platforms.at("linux-amd64.tar.gz");
  EXPECT_EQ(asset.type, "archive");
  EXPECT_EQ(asset.url, "https://dl.example/t.tgz");
  EXPECT_EQ(asset.sha256, "ab12");
  EXPECT_EQ(asset.size, 4200000);

  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  // The trailing slash of the base URL is not doubled when the path is appended.
  EXPECT_EQ(sent[0].url, std::string("https://account.test") + kLatestPath);
  // The only header is a User-Agent carrying the running version and the platform, and a GET has
  // no body.
  EXPECT_EQ(sent[0].headers,
            (std::vector<std::pair<std::string, std::string>>{{"User-Agent", "tovi-cli/v1.3.13 (linux; amd64)"}}));
  EXPECT_EQ(sent[0].body, nullptr);
}

TEST_F(ReleaseTest, TheLookupIsBoundedInSizeAndTime) {
  reply.body = release("v1.4.0");
  fetchLatest(endpoint());
  ASSERT_EQ(sent.size(), 1u);
  // The body is capped at 4 << 20 bytes (4 MiB). The whole exchange gets 60 s, and the connect
  // gets 30 s. The speed floor is 1024 bytes per second over a 60-second window.
  EXPECT_EQ(sent[0].bodyLimit, std::size_t{4} << 20);
  EXPECT_EQ(sent[0].timeout, 60s);
  EXPECT_EQ(sent[0].connectTimeout, 30s);
  EXPECT_EQ(sent[0].speedFloor.bytesPerSecond, 1024);
  EXPECT_EQ(sent[0].speedFloor.window, 60s);
}

// Any status other than 200 fails, including 201, even though the body would parse. A decode
// failure is prefixed "failed to parse release info", while a TransportError thrown by the
// transport is prefixed "failed to fetch release info".
TEST_F(ReleaseTest, FetchLatestFailures) {
  struct Case {
    const char* name;
    client::HTTPResponse reply;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"not found", answer(404, release("v9.0.0")), "release API returned 404"},
      {"created", answer(201, release("v9.0.0")), "release API returned 201"},
      {"not JSON", answer(200, "<html>"),
       "failed to parse release info: invalid character '<' looking for beginning of value"},
      {"wrong shape", answer(200, R"({"data":{"version":7}})"),
       "failed to parse release info: cannot unmarshal number into field cliRelease.data.version of type string"},
  };
  for (const auto& c : cases) {
    reply = c.reply;
    try {
      fetchLatest(endpoint());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.name;
    }
  }
  context.transport = [](const client::HTTPRequest&) -> client::HTTPResponse {
    throw client::TransportError("connection refused");
  };
  try {
    fetchLatest(endpoint());
    ADD_FAILURE() << "unreachable service: no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "failed to fetch release info: connection refused");
  }
}

TEST_F(ReleaseTest, BackgroundCheckReturnsAtOnceAndNotifiesLater) {
  // The answer is held back until the check has returned, so the command never waits for it.
  auto hold = std::make_shared<std::promise<void>>();
  std::shared_future<void> answered = hold->get_future().share();
  // The transport blocks until hold is set, and that happens only after checkForUpdate returns. If
  // the check ran the lookup on the calling thread, the test would hang here.
  context.transport = [answered](const client::HTTPRequest&) {
    answered.wait();
    return answer(200, release("v1.4.0"));
  };
  auto notice = std::make_shared<std::promise<std::string>>();
  // The callback passes the notice text to a promise. The shared_ptr copy keeps that promise alive
  // for the background work.
  checkForUpdate(endpoint(), "v1.3.13", [notice](const std::string& text) { notice->set_value(text); });
  hold->set_value();

  auto arrived = notice->get_future();
  // The 10-second bound makes a notice that never arrives fail the test instead of hanging it.
  ASSERT_EQ(arrived.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(arrived.get(), *updateNotice("v1.4.0", "v1.3.13"));
}

// `update check` under a root that carries the context with the running version.
class UpdateCheckTest : public ReleaseTest {
 protected:
  // The version and output stream are set on the context before the command is built from it. Any
  // thrown error comes back as its text, with the output captured either way. The extra "ignored"
  // argument does not make check fail.
  std::optional<std::string> run(const std::string& version, std::string& out) {
    std::ostringstream stream;
    context.version = version;
    context.out = &stream;
    cli::Command root("tovi-cli");
    root.setOut(stream);
    root.addCommand(newUpdateCommand(context));
    std::optional<std::string> error;
    try {
      cli::execute(root, {"update", "check", "ignored"});
    } catch (const std::exception& e) {
      error = e.what();
    }
    out = stream.str();
    return error;
  }
};

// The changelog is printed after a blank line only when it is non-empty. For "{}" the version is
// empty, which is never newer, so the report says up to date.
TEST_F(UpdateCheckTest, Reports) {
  struct Case {
    const char* name;
    std::string running;
    std::string body;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"newer with changelog", "v1.3.13", release("v1.4.0", "Faster polls."),
       "Current version: v1.3.13\nNew version available: → v1.4.0\nReleased: 2026-03-01\n\nFaster polls.\n"
       "\nRun 'tovi-cli update install' to upgrade.\n"},
      {"newer without changelog", "v1.3.13", release("v1.4.0"),
       "Current version: v1.3.13\nNew version available: → v1.4.0\nReleased: 2026-03-01\n"
       "\nRun 'tovi-cli update install' to upgrade.\n"},
      {"same", "v1.3.13", release("v1.3.13"), "Current version: v1.3.13\n✓ You are up to date\n"},
      {"unknown counts as 0.0.0", "unknown", release("v0.0.1"),
       "Current version: unknown\nNew version available: → v0.0.1\nReleased: 2026-03-01\n"
       "\nRun 'tovi-cli update install' to upgrade.\n"},
      {"no data", "v1.3.13", "{}", "Current version: v1.3.13\n✓ You are up to date\n"},
  };
  for (const auto& c : cases) {
    reply = answer(200, c.body);
    std::string out;
    EXPECT_EQ(run(c.running, out), std::nullopt) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
  }
}

// A failed lookup prints nothing, not even the current version, because the lookup comes before
// any output.
TEST_F(UpdateCheckTest, FailureIsWrapped) {
  reply = answer(404, "{}");
  std::string out;
  EXPECT_EQ(run("v1.3.13", out), "failed to check for updates: release API returned 404");
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace tovi::commands::update
