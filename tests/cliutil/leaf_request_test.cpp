// Command lines of the real tree turned into the requests their leaves send, run in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect_request.h"
#include "support/in_process.h"

namespace tovi::cliutil {
namespace {

using tovi::testing::ExpectedRequest;

// The one request the command line sent.
tovi::testing::RecordedRequest requestFor(const std::vector<std::string>& words) {
  // Returns an empty RecordedRequest when nothing was sent, so expectRequest still reports the
  // mismatch instead of reading past the end.
  tovi::testing::InProcessRunner runner;
  const auto result = runner.run(words);
  const auto sent = runner.sent();
  EXPECT_EQ(sent.size(), 1u) << result.err;
  return sent.empty() ? tovi::testing::RecordedRequest{} : sent.front();
}

// The command line fails before it sends anything.
void expectRefused(const std::vector<std::string>& words) {
  // Status 1 with nothing sent shows the check fired before any request was built.
  tovi::testing::InProcessRunner runner;
  const auto result = runner.run(words);
  EXPECT_EQ(result.status, 1) << words[0];
  EXPECT_TRUE(runner.sent().empty()) << words[0];
}

// Each expectation is method, path, query and body, in that order, as the cases show. The argument
// "a/b" is percent-encoded into a single path segment. "1, 2" becomes [1,2]. Data leaves add the
// default language English.
TEST(LeafRequestTest, ArgumentsAndFlagsBecomeTheRequest) {
  struct Case {
    std::vector<std::string> words;
    ExpectedRequest want;
  };
  const std::vector<Case> cases = {
      {{"apps", "get", "730"}, {"GET", "/api/v1/apps/730", "", ""}},
      {{"apps", "localized", "a/b", "-l", ""}, {"GET", "/api/v1/apps/a%2Fb/localized", "", ""}},
      // --page-size wins over its alias --limit; the defaults of both stay home.
      {{"apps", "list", "--limit", "5", "--page-size", "7", "--free"},
       {"POST", "/api/v1/apps/list", "", R"({"is_free":true,"page_size":7,"sort_by":"app_id","sort_order":"DESC"})"}},
      {{"apps", "list", "--limit", "5", "--tag-ids", "1,2"},
       {"POST", "/api/v1/apps/list", "", R"({"page_size":5,"sort_by":"app_id","sort_order":"DESC","tag_ids":[1,2]})"}},
      {{"ranks", "get", "--type", "topselling", "--range", "daily"},
       {"GET", "/api/v1/ranks", "language=English&range=daily&type=topselling", ""}},
      {{"meta", "tags", "get", "1, 2"}, {"POST", "/api/v1/tags", "", R"({"language":"English","tag_ids":[1,2]})"}},
      {{"developers", "search", "valve"},
       {"POST", "/api/v1/developers/search", "", R"({"language":"English","limit":20,"query":"valve"})"}},
      // Panel leaves send only what the user set, with the response language.
      {{"zlt", "query", "profile-search", "--compact", "--layer1-min", "sandbox_freedom=7", "--source", "pdx_forum"},
       {"POST", "/api/v1/zlt/profiles/search", "",
        R"({"compact":true,"layer1_min":{"sandbox_freedom":7},"response_language":"en","source":"pdx_forum"})"}},
      {{"zlt", "cohort", "lattice", "--target-tags", "9", "--response-language", "zh"},
       {"POST", "/api/v1/zlt/cohort/lattice", "", R"({"response_language":"zh","target_tags":[9]})"}},
      {{"zlt", "tasks", "cancel", "12", "--client-token", "t"},
       {"DELETE", "/api/v1/zlt/tasks/12", "client_token=t&response_language=en", ""}},
      {{"zlt", "session", "list"}, {"GET", "/api/v1/zlt/sessions", "limit=20&response_language=en", ""}},
  };
  // The label names only the first two words, so cases that share them are told apart only by the
  // request that fails.
  for (const auto& c : cases) tovi::testing::expectRequest(requestFor(c.words), c.want, c.words[0] + " " + c.words[1]);
}

// A zero page size, a lattice call without target tags, and a genre id that is not a number are
// each refused.
TEST(LeafRequestTest, ChecksRunWhileBuilding) {
  expectRefused({"apps", "list", "--page-size", "0"});
  expectRefused({"zlt", "cohort", "lattice"});
  expectRefused({"meta", "genres", "get", "x"});
}

}  // namespace
}  // namespace tovi::cliutil
