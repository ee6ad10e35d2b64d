// A client built from the context's endpoint, version, transport, config folder and --profile.
#include "cliutil/context.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cliutil/client_factory.h"

namespace tovi::cliutil {
namespace {

namespace fs = std::filesystem;

class ContextTest : public ::testing::Test {
 protected:
  ContextTest() {
    std::string templ = (fs::temp_directory_path() / "tovi-context-XXXXXX").string();
    folder_ = mkdtemp(templ.data());
    std::ofstream(folder_ / "config.yaml") << "default_profile: p\nprofiles:\n    p:\n        api_key: k-1\n";
    context.configDir = folder_.string();
    context.dataBaseURL = "https://data.test";
    context.version = "v2.0.0";
    context.out = &out;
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

TEST_F(ContextTest, TheProfileIsTheOneTheOptionsName) {
  std::ofstream(folder_ / "config.yaml")
      << "default_profile: p\nprofiles:\n    p:\n        api_key: k-1\n    q:\n        api_key: k-2\n";
  context.options.profile = "q";
  getClient(context).get("/api/v1/x");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].headers[0], (std::pair<std::string, std::string>{"Authorization", "Bearer k-2"}));
}

}  // namespace
}  // namespace tovi::cliutil
