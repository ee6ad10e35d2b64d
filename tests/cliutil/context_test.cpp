// A command reaches its tree's context: the output stream, and a client built from the context's
// endpoint, version, transport and config folder.
#include "cliutil/context.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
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
    attachContext(root, context);
    root.persistentFlags().addText("profile", 'p', "", "");
    leaf = &root.addCommand(std::make_unique<cli::Command>("leaf"));
  }
  ~ContextTest() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::ostringstream out;
  std::vector<client::HTTPRequest> sent;
  Context context;
  cli::Command root{"tovi-cli"};
  cli::Command* leaf = nullptr;
};

TEST_F(ContextTest, CommandsWriteToTheContextsStream) {
  leaf->out() << "hello";
  EXPECT_EQ(out.str(), "hello");
  EXPECT_EQ(&contextOf(*leaf), &context);
}

TEST_F(ContextTest, ClientComesFromTheContext) {
  context.logger = std::make_shared<log::Logger>(log::Level::Error);
  const client::Client client = getClient(*leaf);
  EXPECT_EQ(client.logger, context.logger);
  EXPECT_EQ(client.get("/api/v1/x", {{"b", {"2"}}, {"a", {"1"}}}), R"({"data":{}})");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].url, "https://data.test/api/v1/x?a=1&b=2");
  EXPECT_EQ(sent[0].headers, (std::vector<std::pair<std::string, std::string>>{
                                 {"Authorization", "Bearer k-1"},
                                 {"Content-Type", "application/json"},
                                 {"Accept", "application/json"},
                                 {"User-Agent", "tovi-cli/v2.0.0 (linux; amd64)"}}));
}

TEST(ContextOfTest, ATreeWithoutAContextIsAProgrammingError) {
  cli::Command root("tovi-cli");
  EXPECT_THROW(contextOf(root), std::logic_error);
}

}  // namespace
}  // namespace tovi::cliutil
