// The reviews group: the queries of `list` and `get`, their tables with the quoted
// review text, and their JSON.
#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

using ReviewsTest = GameDataTest;

TEST_F(ReviewsTest, CommandsSendTheirPathAndQuery) {
  struct Case {
    Args args;
    std::string path, query;
  };
  // These keys are sent on every list unless --order or --dir is set empty, which drops that key.
  // Setting both empty leaves no query at all.
  const std::string defaults = "order_by=timestamp_created&order_dir=DESC";
  // The query keys are sorted, so limit and offset come before the defaults and steam_purchase and
  // voted_up come after them. limit and offset are sent whenever given, including 0, 500 and -1,
  // with no range check. language is sent only when -l is given, and then form-encoded. The app id
  // in list and the review id in get are percent-escaped as path segments.
  const std::vector<Case> cases = {
      {{"reviews", "list", "730"}, "/api/v1/apps/730/reviews", defaults},
      {{"reviews", "list", "730", "--limit", "20"}, "/api/v1/apps/730/reviews", "limit=20&" + defaults},
      {{"reviews", "list", "730", "--limit", "500", "--offset", "-1"},
       "/api/v1/apps/730/reviews",
       "limit=500&offset=-1&" + defaults},
      {{"reviews", "list", "730", "--limit", "0", "--offset", "0"},
       "/api/v1/apps/730/reviews",
       "limit=0&offset=0&" + defaults},
      {{"reviews", "list", "730", "--voted-up=false", "--purchased"},
       "/api/v1/apps/730/reviews",
       defaults + "&steam_purchase=true&voted_up=false"},
      {{"reviews", "list", "730", "--order", "", "--dir", ""}, "/api/v1/apps/730/reviews", ""},
      {{"reviews", "list", "730", "-l", "Chinese (Simplified)", "--order", "rid", "--dir", "ASC"},
       "/api/v1/apps/730/reviews",
       "language=Chinese+%28Simplified%29&order_by=rid&order_dir=ASC"},
      {{"reviews", "list", "730", "--date-from", "2024-01-01", "--date-to", "soon"},
       "/api/v1/apps/730/reviews",
       "date_from=2024-01-01&date_to=soon&" + defaults},
      {{"reviews", "list", "7 3/0"}, "/api/v1/apps/7%203%2F0/reviews", defaults},
      {{"reviews", "get", "123"}, "/api/v1/reviews/123", ""},
      {{"reviews", "get", "a/b"}, "/api/v1/reviews/a%2Fb", ""},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {"GET", c.path, c.query, ""});
  }
}

// The argument counts and an empty review id are refused before anything is sent. With a missing
// profile, list reports the profile error even with an empty app id and --limit 0.
TEST_F(ReviewsTest, ChecksFailBeforeAnythingIsSent) {
  fails({"reviews", "list"}, "accepts 1 arg(s), received 0");
  fails({"reviews", "get", "1", "2"}, "accepts 1 arg(s), received 2");
  fails({"reviews", "get", ""}, "review id must not be empty");
  fails({"-p", "nosuch", "reviews", "list", "", "--limit", "0"},
        "profile \"nosuch\" not found; available profiles: [test]");
  EXPECT_TRUE(mock.requests().empty());
}

// The review text holds quotes, a newline, a tab, a backslash, a no-break space, a control
// character and a printable non-ASCII letter, to show how the table escapes each.
constexpr const char* kReview =
    R"({"rid":99,"steam_appid":730,"timestamp_created":"2024-03-05T01:00:00+08:00","language":"english",)"
    R"("voted_up":true,"steam_purchase":false,"received_for_free":true,"written_during_early_access":false,)"
    R"("review":"Great \"game\"\nSecond\tline \\ \u00a0\u0007\u65e5"})";

TEST_F(ReviewsTest, TablesQuoteTheReviewOnOneLine) {
  EXPECT_EQ(printed({"reviews", "get", "99"}, kReview),
            "Field                        Value\n"
            "rid                          99\n"
            "appid                        730\n"
            "voted_up                     true\n"
            "steam_purchase               false\n"
            "received_for_free            true\n"
            "written_during_early_access  false\n"
            "language                     english\n"
            "timestamp                    2024-03-05T01:00:00+08:00\n"
            "review                       \"Great \\\"game\\\"\\nSecond\\tline \\\\ \\u00a0\\a\u65e5\"\n");
  // An empty object prints zeros, false and blanks, and the review as an empty quoted string.
  EXPECT_EQ(printed({"reviews", "get", "1"}, "{}"),
            "Field                        Value\nrid                          0\nappid                        0\n"
            "voted_up                     false\nsteam_purchase               false\n"
            "received_for_free            false\nwritten_during_early_access  false\n"
            "language                     \ntimestamp                    \nreview                       \"\"\n");
  // Each list row quotes its review the same way, and the fields missing from the second review
  // print as 0, false or blank.
  EXPECT_EQ(printed({"reviews", "list", "730"},
                    R"({"total":5,"reviews":[{"rid":1,"steam_appid":730,"voted_up":true,"language":"french",)"
                    R"("timestamp_created":"t","review":"Bon\njeu"},{"rid":2,"review":""}]})"),
            "rid  appid  voted_up  language  timestamp  review\n"
            "1    730    true      french    t          \"Bon\\njeu\"\n"
            "2    0      false                          \"\"\n");
  const std::string headers = "rid  appid  voted_up  language  timestamp  review\n";
  // An empty reviews list prints only the header, and so does an answer with no reviews key.
  EXPECT_EQ(printed({"reviews", "list", "730"}, R"({"total":0,"reviews":[]})"), headers);
  EXPECT_EQ(printed({"reviews", "list", "730"}, R"({"total":3})"), headers);
}

TEST_F(ReviewsTest, JSONWritesEveryFieldInOrder) {
  // JSON writes total, writes an absent reviews list as null, and drops unknown keys such as
  // extra.
  EXPECT_EQ(printed({"-o", "json", "reviews", "list", "730"}, R"({"total":3,"extra":true})"),
            "{\n  \"total\": 3,\n  \"reviews\": null\n}\n");
  EXPECT_EQ(printed({"-o", "json", "reviews", "get", "1"}, R"({"review":"a\n<b>","rid":1,"x":0})"),
            "{\n  \"rid\": 1,\n  \"steam_appid\": 0,\n  \"timestamp_created\": \"\",\n  \"language\": \"\",\n"
            "  \"voted_up\": false,\n  \"steam_purchase\": false,\n  \"received_for_free\": false,\n"
            "  \"written_during_early_access\": false,\n  \"review\": \"a\\n\\u003cb\\u003e\"\n}\n");
}

TEST_F(ReviewsTest, GroupPrintsItsHelp) {
  const InProcessResult r = run({"reviews"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Query Steam game user reviews.\n", 0), 0u) << r.out;
  // The help lists get and list with their descriptions aligned in one column.
  EXPECT_NE(r.out.find("  get         Get single review detail\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  list        Get game review list\n"), std::string::npos) << r.out;
  EXPECT_TRUE(mock.requests().empty());
}

}  // namespace
}  // namespace tovi::testing
