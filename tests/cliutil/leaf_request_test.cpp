// Command lines of the real tree turned into the requests their leaves send, without a server.
#include "cliutil/leaf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/parse.h"
#include "root/root.h"

namespace tovi::cliutil {
namespace {

struct Sent {
  std::string method;
  std::string path;
  client::Query query;
  std::string body;  // "" for none
};

Sent requestFor(const std::vector<std::string>& words) {
  Context context;
  auto root = root::newRootCommand(context);
  const cli::CommandLine line = cli::parseCommandLine(*root, words);
  const Request request = leafRequest(*line.command, line.args);
  return {request.method(), request.path(), request.query(), request.hasBody() ? request.body().serialize() : ""};
}

TEST(LeafRequestTest, ArgumentsAndFlagsBecomeTheRequest) {
  struct Case {
    std::vector<std::string> words;
    Sent want;
  };
  const std::vector<Case> cases = {
      {{"apps", "get", "730"}, {"GET", "/api/v1/apps/730", {}, ""}},
      {{"apps", "localized", "a/b", "-l", ""}, {"GET", "/api/v1/apps/a%2Fb/localized", {}, ""}},
      // --page-size wins over its alias --limit; the defaults of both stay home.
      {{"apps", "list", "--limit", "5", "--page-size", "7", "--free"},
       {"POST", "/api/v1/apps/list", {},
        R"({"is_free":true,"page_size":7,"sort_by":"app_id","sort_order":"DESC"})"}},
      {{"apps", "list", "--limit", "5", "--tag-ids", "1,2"},
       {"POST", "/api/v1/apps/list", {}, R"({"page_size":5,"sort_by":"app_id","sort_order":"DESC","tag_ids":[1,2]})"}},
      {{"ranks", "get", "--type", "topselling", "--range", "daily"},
       {"GET", "/api/v1/ranks", {{"language", {"English"}}, {"range", {"daily"}}, {"type", {"topselling"}}}, ""}},
      {{"meta", "tags", "get", "1, 2"}, {"POST", "/api/v1/tags", {}, R"({"language":"English","tag_ids":[1,2]})"}},
      {{"developers", "search", "valve"},
       {"POST", "/api/v1/developers/search", {}, R"({"language":"English","limit":20,"query":"valve"})"}},
      // Panel leaves send only what the user set, with the response language.
      {{"zlt", "query", "profile-search", "--compact", "--layer1-min", "sandbox_freedom=7", "--source", "pdx_forum"},
       {"POST", "/api/v1/zlt/profiles/search", {},
        R"({"compact":true,"layer1_min":{"sandbox_freedom":7},"response_language":"en","source":"pdx_forum"})"}},
      {{"zlt", "cohort", "lattice", "--target-tags", "9", "--response-language", "zh"},
       {"POST", "/api/v1/zlt/cohort/lattice", {}, R"({"response_language":"zh","target_tags":[9]})"}},
      {{"zlt", "tasks", "cancel", "12", "--client-token", "t"},
       {"DELETE", "/api/v1/zlt/tasks/12", {{"client_token", {"t"}}, {"response_language", {"en"}}}, ""}},
      {{"zlt", "session", "list"}, {"GET", "/api/v1/zlt/sessions", {{"limit", {"20"}}, {"response_language", {"en"}}}, ""}},
  };
  for (const auto& c : cases) {
    const Sent got = requestFor(c.words);
    const std::string label = c.words[0] + " " + c.words[1];
    EXPECT_EQ(got.method, c.want.method) << label;
    EXPECT_EQ(got.path, c.want.path) << label;
    EXPECT_EQ(got.query, c.want.query) << label;
    EXPECT_EQ(got.body, c.want.body) << label;
  }
}

TEST(LeafRequestTest, ChecksRunWhileBuilding) {
  EXPECT_THROW(requestFor({"apps", "list", "--page-size", "0"}), errors::Error);
  EXPECT_THROW(requestFor({"zlt", "cohort", "lattice"}), errors::Error);
  EXPECT_THROW(requestFor({"meta", "genres", "get", "x"}), errors::Error);
}

}  // namespace
}  // namespace tovi::cliutil
