// The creators, developers and publishers groups: one family of requests, its tables and JSON.
#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

using CreatorsTest = GameDataTest;

// creators takes the role through -t and sends it as type, unchecked ("studio") and even empty
// ("type="), while developers and publishers put the role in the path. Names are escaped as one
// path segment, and paging values such as page -1 are sent as given. Timeseries dates pass through
// unchecked here, so a start after the end is still sent.
TEST_F(CreatorsTest, QueriesSendTheirPathAndQuery) {
  struct Case {
    Args args;
    std::string path, query;
  };
  const std::vector<Case> cases = {
      {{"creators", "get", "Acme", "-t", "developer"}, "/api/v1/creators/Acme", "type=developer"},
      {{"creators", "get", "Acme", "--type", "studio"}, "/api/v1/creators/Acme", "type=studio"},
      {{"creators", "get", "Acme", "-t", ""}, "/api/v1/creators/Acme", "type="},
      {{"developers", "get", "Acme"}, "/api/v1/developers/Acme", ""},
      {{"publishers", "get", "Acme Games"}, "/api/v1/publishers/Acme%20Games", ""},
      {{"publishers", "get", "a/b?c"}, "/api/v1/publishers/a%2Fb%3Fc", ""},
      {{"developers", "apps", "Acme"}, "/api/v1/developers/Acme/apps", ""},
      {{"developers", "apps", "Acme", "--page-size", "20", "--page", "0"},
       "/api/v1/developers/Acme/apps",
       "page=0&page_size=20"},
      {{"creators", "apps", "Acme", "-t", "publisher", "--page", "-1"},
       "/api/v1/creators/Acme/apps",
       "page=-1&type=publisher"},
      {{"developers", "timeseries", "Acme", "--start", "2024-12-31", "--end", "2024-01-01"},
       "/api/v1/developers/Acme/timeseries",
       "end_date=2024-01-01&start_date=2024-12-31"},
      {{"publishers", "timeseries", "Acme", "--start", "", "--end", "x", "--metrics", "revenue,units"},
       "/api/v1/publishers/Acme/timeseries",
       "end_date=x&metrics=revenue%2Cunits&start_date="},
      {{"creators", "timeseries", "Acme", "-t", "developer", "--start", "a", "--end", "b"},
       "/api/v1/creators/Acme/timeseries",
       "end_date=b&start_date=a&type=developer"},
  };
  for (const auto& c : cases) {
    const RecordedRequest req = expectSent(c.args, {"GET", c.path, c.query, ""});
    EXPECT_EQ(req.header("Authorization"), "Bearer test-key");
  }
}

// Search bodies default to English and limit 20, only creators adds type, and an empty query and
// language with limit -3 are posted unchanged.
TEST_F(CreatorsTest, SearchesPostTheirBody) {
  struct Case {
    Args args;
    std::string path, body;
  };
  const std::vector<Case> cases = {
      {{"publishers", "search", "Acme"},
       "/api/v1/publishers/search",
       R"({"language":"English","limit":20,"query":"Acme"})"},
      {{"creators", "search", "Acme", "-t", "publisher"},
       "/api/v1/creators/search",
       R"({"language":"English","limit":20,"query":"Acme","type":"publisher"})"},
      {{"developers", "search", "", "-l", "", "--limit", "-3"},
       "/api/v1/developers/search",
       R"({"language":"","limit":-3,"query":""})"},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {"POST", c.path, "", c.body});
  }
}

// Each line pairs arguments with the error they must produce. A missing required flag is reported
// even with an unknown profile, while an empty name loses to the profile error. So flag parsing
// comes first, then the profile, then the command's own checks.
TEST_F(CreatorsTest, CommandLineErrorsComeBeforeAnythingIsSent) {
  fails({"creators", "get", "Acme"}, "required flag(s) \"type\" not set");
  fails({"-p", "nosuch", "creators", "search", "Acme"}, "required flag(s) \"type\" not set");
  fails({"creators", "timeseries", "Acme", "-t", "developer"}, "required flag(s) \"end\", \"start\" not set");
  fails({"developers", "timeseries", "Acme", "--end", "x"}, "required flag(s) \"start\" not set");
  // Only creators accepts -t/--type; the other groups reject it as an unknown flag.
  fails({"developers", "get", "Acme", "-t", "developer"}, "unknown shorthand flag: 't' in -t");
  fails({"publishers", "get", "Acme", "--type", "publisher"}, "unknown flag: --type");
  fails({"developers", "get"}, "accepts 1 arg(s), received 0");
  fails({"developers", "get", ""}, "name must not be empty");
  fails({"-p", "nosuch", "developers", "get", ""}, "profile \"nosuch\" not found; available profiles: [test]");
  EXPECT_TRUE(mock.requests().empty());
}

// Canned get answer with a zero average, a negative average price, nested rank and partner maps, a
// released app with few fields, and prerelease_apps without a list.
constexpr const char* kDetail =
    R"({"base":{"name":"Acme","total_games":12,"pre_release_games":2,"released_games":10,"total_dlcs":3,)"
    R"("gross_revenue":1234567,"gross_revenue_avg":0,"units_sold":900,"units_sold_avg":90,"price_avg":-5,)"
    R"("steam_rating_avg":85,"review_count_avg":40,"review_count":400,"daily_ccu_avg":7,"daily_ccu_max":70,)"
    R"("daily_ccu_max_avg":9,"since":2001,"rank_last_day":{"top":{"no":4,"range":"daily"}},)"
    R"("partner":{"publishers":{"Big":2}}},)"
    R"("released_apps":{"list":[{"steam_appid":1,"name":"One","is_free":true}],"total":1},)"
    R"("prerelease_apps":{"total":0},"first_game_at":1600000000,"user_status":{"bookmark":false}})";

TEST_F(CreatorsTest, GetPrintsTheBaseFigures) {
  // Money prints as whole units behind $, so 1234567 stays $1234567 and -5 becomes $-5.
  // pos_reviews shows 0 because the answer gives no positive count.
  EXPECT_EQ(printed({"developers", "get", "Acme"}, kDetail),
            "Field          Value\n"
            "name           Acme\n"
            "total_games    12\n"
            "released       10\n"
            "pre_release    2\n"
            "dlcs           3\n"
            "gross_revenue  $1234567\n"
            "avg_revenue    $0\n"
            "units_sold     900\n"
            "avg_units      90\n"
            "avg_price      $-5\n"
            "steam_rating   85\n"
            "review_count   400\n"
            "avg_reviews    40\n"
            "pos_reviews    0\n"
            "daily_ccu_avg  7\n"
            "daily_ccu_max  70\n");

  // JSON adds the missing partner developers map and prerelease list as null and zero-fills the
  // released app's missing figures. It drops the false bookmark, so user_status prints {}.
  EXPECT_EQ(printed({"-o", "json", "developers", "get", "Acme"}, kDetail), R"({
  "base": {
    "name": "Acme",
    "total_games": 12,
    "pre_release_games": 2,
    "released_games": 10,
    "total_dlcs": 3,
    "gross_revenue": 1234567,
    "gross_revenue_avg": 0,
    "units_sold": 900,
    "units_sold_avg": 90,
    "price_avg": -5,
    "steam_rating_avg": 85,
    "review_count_avg": 40,
    "review_count": 400,
    "daily_ccu_avg": 7,
    "daily_ccu_max": 70,
    "daily_ccu_max_avg": 9,
    "since": 2001,
    "rank_last_day": {
      "top": {
        "no": 4,
        "range": "daily"
      }
    },
    "partner": {
      "developers": null,
      "publishers": {
        "Big": 2
      }
    }
  },
  "released_apps": {
    "list": [
      {
        "steam_appid": 1,
        "name": "One",
        "gross_revenue": 0,
        "units_sold": 0,
        "is_free": true,
        "price": 0,
        "review_count": 0,
        "review_score": 0,
        "daily_ccu_avg": 0
      }
    ],
    "total": 1
  },
  "prerelease_apps": {
    "list": null,
    "total": 0
  },
  "first_game_at": 1600000000,
  "user_status": {}
}
)");
  // Without partners both partner maps are null; the ranks and the times are left out.
  const std::string empty = printed({"-o", "json", "developers", "get", "Acme"}, R"({"base":{"pos_review_cnt":0}})");
  EXPECT_NE(empty.find("\"partner\": {\n      \"developers\": null,\n      \"publishers\": null\n    }\n  },"),
            std::string::npos)
      << empty;
  // pos_review_cnt is not read into the record, so it does not reach the output.
  EXPECT_EQ(empty.find("pos_review_cnt"), std::string::npos);
  EXPECT_EQ(empty.find("rank"), std::string::npos);
  EXPECT_NE(empty.find("\"user_status\": {}\n}\n"), std::string::npos) << empty;
}

// Paged app lists end with a footer of page and total only, and price prints raw as 999 while
// revenue gets $. Search tables print one row per creator, or the header alone when the answer is
// empty.
TEST_F(CreatorsTest, ListsPrintTheirTables) {
  struct Case {
    Args args;
    std::string data, out;
  };
  const std::vector<Case> cases = {
      {{"developers", "apps", "Acme"},
       R"({"total":57,"page":2,"items":[{"steam_appid":10,"name":"G","gross_revenue":1234567,"price":999,)"
       R"("units":5,"revenue":1,"wishlist":2,"review_cnt":3,"steam_rating":80,"daily_ccu_avg":4}]})",
       "appid                name  revenue   price  units  reviews  rating\n"
       "10                   G     $1234567  999    5      3        80\n"
       "Page 2 | 57 results                                         \n"},
      {{"developers", "apps", "Acme"},
       R"({"total":0,"page":0,"items":[]})",
       "appid               name  revenue  price  units  reviews  rating\n"
       "Page 0 | 0 results                                        \n"},
      {{"publishers", "search", "A"},
       R"([{"name":"Acme","total_products":9,"pre_release_products":1,"released_products":8,"total_games":7,)"
       R"("released_games":6,"gross_revenue":0,"units_sold":5,"steam_rating_avg":4,"review_count":3}])",
       "name  total  released  pre_release  games  revenue  units  reviews  rating\n"
       "Acme  9      8         1            6      $0       5      3        4\n"},
      {{"publishers", "search", "A"},
       "[]",
       "name  total  released  pre_release  games  revenue  units  reviews  rating\n"},
      {{"developers", "timeseries", "A", "--start", "a", "--end", "b"},
       R"([{"steam_appid":1,"name":"G","trend":[{"n":"2024-01","vs":{"revenue_total":0,"other":5}},)"
       R"({"n":"2024-02","vs":{"units_total":1,"review_cnt_total":2,"wishlist_total":3,"price_avg":4,)"
       R"("daily_ccu_avg_total":5}},{"n":"2024-03"}]},{"steam_appid":2,"name":"H","trend":[]}])",
       "period   appid  name  revenue  units  reviews  wishlist  price  ccu\n"
       "2024-01  1      G     0        -      -        -         -      -\n"
       "2024-02  1      G     -        1      2        3         4      5\n"
       "2024-03  1      G     -        -      -        -         -      -\n"},
      {{"developers", "timeseries", "A", "--start", "a", "--end", "b"},
       R"([{"steam_appid":2,"name":"H"}])",
       "period  appid  name  revenue  units  reviews  wishlist  price  ccu\n"},
  };
  // Timeseries turns each trend point into a row tagged with its app's id and name. A 0 stays 0,
  // but missing metrics or a missing vs print -. An app with no trend adds no rows.
  for (const auto& c : cases) EXPECT_EQ(printed(c.args, c.data), c.out) << joined(c.args);
}

// vs maps come out with sorted keys and a missing vs is null. Search records zero-fill every
// figure in a fixed order while keeping clan_avatar.
TEST_F(CreatorsTest, JSONOfListsKeepsFieldOrderAndNulls) {
  struct Case {
    Args args;
    std::string data, out;
  };
  const std::vector<Case> cases = {
      {{"-o", "json", "developers", "apps", "A"},
       R"({"page":1})",
       "{\n  \"total\": 0,\n  \"page\": 1,\n  \"items\": null\n}\n"},
      {{"-o", "json", "developers", "timeseries", "A", "--start", "a", "--end", "b"},
       R"([{"trend":[{"vs":{"b":2,"a":1}},{"n":"x"}]}])",
       "[\n  {\n    \"steam_appid\": 0,\n    \"name\": \"\",\n    \"trend\": [\n      {\n        \"n\": \"\",\n"
       "        \"vs\": {\n          \"a\": 1,\n          \"b\": 2\n        }\n      },\n      {\n"
       "        \"n\": \"x\",\n        \"vs\": null\n      }\n    ]\n  }\n]\n"},
      {{"-o", "json", "developers", "search", "A"},
       R"([{"name":"N","clan_avatar":"c"}])",
       "[\n  {\n    \"name\": \"N\",\n    \"total_products\": 0,\n    \"pre_release_products\": 0,\n"
       "    \"released_products\": 0,\n    \"total_games\": 0,\n    \"released_games\": 0,\n"
       "    \"gross_revenue\": 0,\n    \"units_sold\": 0,\n    \"steam_rating_avg\": 0,\n    \"review_count\": 0,\n"
       "    \"daily_ccu_avg\": 0,\n    \"daily_ccu_max\": 0,\n    \"price_avg\": 0,\n    \"clan_avatar\": \"c\",\n"
       "    \"since\": 0,\n    \"total_dlcs\": 0,\n    \"pre_release_dlcs\": 0,\n    \"released_dlcs\": 0\n  }\n]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.args, c.data), c.out) << joined(c.args);
}

TEST_F(CreatorsTest, AFractionalMetricFailsTheWholeAnswer) {
  // A non-integer metric rejects the whole answer, not just its point; only the error prefix is
  // pinned.
  data = R"([{"steam_appid":1,"trend":[{"n":"x","vs":{"revenue_total":12.5}}]}])";
  const InProcessResult r = run({"developers", "timeseries", "A", "--start", "a", "--end", "b"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Error: failed to unmarshal response into types.CreatorTimeseries: ", 0), 0u) << r.err;
}

TEST_F(CreatorsTest, GroupsPrintTheirHelp) {
  // All three groups list the same four subcommands, checked in alphabetical order through at.
  for (const char* group : {"creators", "developers", "publishers"}) {
    const InProcessResult r = run({group});
    EXPECT_EQ(r.status, 0) << group;
    std::size_t at = 0;
    for (const char* name : {"apps ", "get ", "search ", "timeseries "}) {
      at = r.out.find(std::string("  ") + name, at);
      EXPECT_NE(at, std::string::npos) << group << " " << name;
    }
  }
  // The get description names the group's role, here developer.
  EXPECT_NE(run({"developers"}).out.find("  get         Get developer details\n"), std::string::npos);
  EXPECT_TRUE(mock.requests().empty());
}

}  // namespace
}  // namespace tovi::testing
