// A client built from the context's endpoint, version, transport, config folder and --profile;
// the error stream's writers, and what a run leaves them.
#include "cliutil/context.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cliutil/client_factory.h"
#include "root/run.h"
#include "support/test_context.h"

namespace tovi::cliutil {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary configuration folder whose default profile p holds key k-1. The
// transport is a fake that records every request and answers 200 with an empty data object and
// request id r-1.
class ContextTest : public ::testing::Test {
 protected:
  ContextTest() {
    // mkdtemp replaces the XXXXXX in the buffer it is given, which is why it gets the writable
    // templ.data() and not a temporary copy.
    std::string templ = (fs::temp_directory_path() / "tovi-context-XXXXXX").string();
    folder_ = mkdtemp(templ.data());
    std::ofstream(folder_ / "config.yaml") << "default_profile: p\nprofiles:\n    p:\n        api_key: k-1\n";
    context.configDir = folder_.string();
    context.dataBaseURL = "https://data.test";
    context.version = "v2.0.0";
    context.out = &out;
    // The transport captures this, so any client built from the context must not outlive the
    // fixture.
    context.transport = [this](const client::HTTPRequest& request) {
      sent.push_back(request);
      return client::HTTPResponse{200, R"({"data":{}})", "r-1"};
    };
  }
  ~ContextTest() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::ostringstream out;
  std::vector<client::HTTPRequest> sent;
  Context context;
};

// The client holds the same logger pointer as the context. Its URL is dataBaseURL followed by the
// path, with the query keys sorted (b=2, a=1 becomes a=1&b=2). The four headers come in a fixed
// order, and the key is the one of default profile p.
TEST_F(ContextTest, ClientComesFromTheContext) {
  context.logger = std::make_shared<log::Logger>(log::Level::Error, out);
  const client::Client client = getClient(context);
  EXPECT_EQ(client.logger, context.logger);
  EXPECT_EQ(client.get("/api/v1/x", {{"b", {"2"}}, {"a", {"1"}}}), R"({"data":{}})");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].url, "https://data.test/api/v1/x?a=1&b=2");
  EXPECT_EQ(sent[0].headers,
            (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer k-1"},
                                                              {"Content-Type", "application/json"},
                                                              {"Accept", "application/json"},
                                                              {"User-Agent", "tovi-cli/v2.0.0 (linux; amd64)"}}));
}

// The configuration is rewritten after the constructor has run, adding profile q. Naming q in the
// options beats default_profile p, so the key sent is k-2.
TEST_F(ContextTest, TheProfileIsTheOneTheOptionsName) {
  std::ofstream(folder_ / "config.yaml")
      << "default_profile: p\nprofiles:\n    p:\n        api_key: k-1\n    q:\n        api_key: k-2\n";
  context.options.profile = "q";
  getClient(context).get("/api/v1/x");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].headers[0], (std::pair<std::string, std::string>{"Authorization", "Bearer k-2"}));
}

// The writer from errWriterBeyondRun writes into the same stream as writeErr until errLock is
// closed. After that both drop their text, and once the StreamContext is destroyed the writer can
// still be called without touching the freed stream.
TEST(ContextErrorStream, AWriterBeyondTheRunWritesUntilTheRunEnds) {
  std::function<void(std::string_view)> late;
  {
    tovi::testing::StreamContext streams;
    late = streams.context.errWriterBeyondRun();
    streams.context.writeErr("[ZLT_RUN] one\n");
    late("notice\n");
    EXPECT_EQ(streams.takeErr(), "[ZLT_RUN] one\nnotice\n");
    streams.context.errLock->close();
    late("too late\n");
    streams.context.writeErr("too late\n");
    EXPECT_EQ(streams.takeErr(), "");
  }
  late("after the stream went\n");  // touches nothing
}

// The update check answers only after the command has ended and its streams are gone: the notice
// is lost, as when the process has exited, and nothing is written anywhere.
TEST(ContextErrorStream, ANoticeAfterTheRunIsDropped) {
  // held keeps the update check's transport blocked until the test releases it. asked records that
  // the check did send its request. checkEnded fires when the last copy of the transport is
  // destroyed.
  auto held = std::make_shared<std::promise<void>>();
  std::shared_future<void> answer = held->get_future().share();
  auto asked = std::make_shared<std::atomic<bool>>(false);
  auto checkEnded = std::make_shared<std::promise<void>>();
  std::future<void> ended = checkEnded->get_future();
  auto streams = std::make_unique<tovi::testing::StreamContext>();
  Context& context = streams->context;
  context.accountBaseURL = "http://account.test";
  context.version = "v1.3.13";
  // Held by the transport's copies only: it goes when the check's copy goes.
  std::shared_ptr<void> token(nullptr, [checkEnded](void*) { checkEnded->set_value(); });
  context.transport = [asked, answer, token = std::move(token)](const client::HTTPRequest& request) {
    EXPECT_EQ(request.url, "http://account.test/api/v1/cli/releases/latest");
    *asked = true;
    // Blocking here, for up to ten seconds, keeps the check running after runCommandLine has
    // returned.
    answer.wait_for(std::chrono::seconds(10));
    return client::HTTPResponse{200, R"({"data":{"version":"v9.9.9"}})", ""};
  };

  // The command finishes with status 0 and writes nothing to the error stream, even though the
  // check has not answered yet.
  EXPECT_EQ(root::runCommandLine(context, {"skill", "list"}), 0);
  EXPECT_EQ(streams->takeErr(), "");
  streams->context.writeErr("late\n");
  EXPECT_EQ(streams->takeErr(), "") << "the run's end closed the error stream";
  // The streams are destroyed while the transport is still blocked, so the check's answer comes
  // after the stream it would write to is gone.
  streams.reset();

  // Releasing the answer lets the check finish. Waiting on ended proves it dropped its transport
  // copy within ten seconds, and asked proves the request was made.
  held->set_value();
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(*asked);
}

// Memory that runs out where no one names what was being done reads as such, not as the
// runtime's name for it.
TEST_F(ContextTest, RunningOutOfMemoryReadsOutOfMemory) {
  // A separate StreamContext reuses the fixture's configuration folder and data endpoint. Only
  // requests to the data endpoint throw bad_alloc; any other request is answered normally.
  tovi::testing::StreamContext streams;
  streams.context.configDir = context.configDir;
  streams.context.dataBaseURL = context.dataBaseURL;
  streams.context.transport = [](const client::HTTPRequest& request) -> client::HTTPResponse {
    if (request.url.starts_with("https://data.test/")) throw std::bad_alloc();
    return client::HTTPResponse{200, R"({"data":{"version":"v2.0.0"}})", ""};
  };
  EXPECT_EQ(root::runCommandLine(streams.context, {"apps", "get", "730"}), 1);
  EXPECT_EQ(streams.takeErr(), "Error: out of memory\n");
}

}  // namespace
}  // namespace tovi::cliutil
