// The apps group: the request each command sends, its printed record, and its checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

// Drives the apps command group end to end through the GameDataTest fixture. Each case builds an
// argument list and runs it in process. Request tests hand expectSent the method, path, query and
// body expected at the mock. Output tests set the fixture's data as the canned answer and compare
// the status, out and err returned by run. Failing cases must leave out empty with status 1, and
// tests that expect no traffic end by confirming the mock recorded no requests.
class AppsTest : public GameDataTest {};

// Every case is a GET with an empty body. Expected query strings list parameters in alphabetical
// key order, so end_date precedes metrics and start_date whatever order the flags were given in.
TEST_F(AppsTest, QueriesSendTheirPathAndQuery) {
  struct Case {
    Args args;
    std::string path, query;
  };
  // The id goes into the path as one escaped segment: '/', '?', ' ', '#', '%' and even a lone '.'
  // are percent-encoded, while the query encodes spaces as '+'. An empty -l drops language from
  // the query entirely. An empty --start is still sent as start_date= and is not refused by the
  // date format check. timeseries-snapshot sends x and y unchecked.
  const std::vector<Case> cases = {
      {{"apps", "get", "730"}, "/api/v1/apps/730", ""},
      {{"apps", "get", "a/b?c d#%"}, "/api/v1/apps/a%2Fb%3Fc%20d%23%25", ""},
      {{"apps", "get", "."}, "/api/v1/apps/%2E", ""},
      {{"apps", "localized", "730"}, "/api/v1/apps/730/localized", "language=English"},
      {{"apps", "localized", "730", "-l", ""}, "/api/v1/apps/730/localized", ""},
      {{"apps", "localized", "730", "--language", "Chinese (Simplified)"},
       "/api/v1/apps/730/localized",
       "language=Chinese+%28Simplified%29"},
      {{"apps", "localized-names", "730"}, "/api/v1/apps/730/localized-names", ""},
      {{"apps", "insights", "730"}, "/api/v1/apps/730/insights", ""},
      {{"apps", "timeseries", "730", "--start", "2024-01-01", "--end", "2025-01-01"},
       "/api/v1/apps/730/timeseries",
       "end_date=2025-01-01&start_date=2024-01-01"},
      {{"apps", "timeseries", "730", "--start", "2024-01-01", "--end", "2024-02-01", "--metrics", "review,ccu"},
       "/api/v1/apps/730/timeseries",
       "end_date=2024-02-01&metrics=review%2Cccu&start_date=2024-01-01"},
      {{"apps", "timeseries", "730", "--start", "", "--end", "2024-02-01"},
       "/api/v1/apps/730/timeseries",
       "end_date=2024-02-01&start_date="},
      {{"apps", "timeseries-snapshot", "730", "--start", "2020-01-01", "--end", "2023-01-01"},
       "/api/v1/apps/730/timeseries/snapshot",
       "end_date=2023-01-01&start_date=2020-01-01"},
      {{"apps", "timeseries-snapshot", "730", "--start", "x", "--end", "y", "--metrics", "sales"},
       "/api/v1/apps/730/timeseries/snapshot",
       "end_date=y&metrics=sales&start_date=x"},
  };
  for (const auto& c : cases) {
    // The returned request lets each case also check the bearer header made from the fixture's
    // key, beyond the method, path, query and body already compared.
    const RecordedRequest req = expectSent(c.args, {"GET", c.path, c.query, ""});
    EXPECT_EQ(req.header("Authorization"), "Bearer test-key");
  }
}

// Each case is a POST with an empty query, and expected bodies have keys in alphabetical order.
// For list, --limit alone becomes page_size, but --page-size wins when both are given (10 over
// 50). --page 0, --released=false and negative or inverted revenue and unit bounds are sent
// unchanged. Repeated --tag-ids lists are joined, so 1,2 then 3 gives [1,2,3].
TEST_F(AppsTest, ListsAndSearchesSendTheirBody) {
  struct Case {
    Args args;
    std::string path, body;
  };
  const std::vector<Case> cases = {
      {{"apps", "batch", "10, 20,30"}, "/api/v1/apps/batch", R"({"appids":[10,20,30]})"},
      {{"apps", "batch", "10,10"}, "/api/v1/apps/batch", R"({"appids":[10,10]})"},
      {{"apps", "search", "portal"}, "/api/v1/apps/search", R"({"language":"English","limit":20,"query":"portal"})"},
      {{"apps", "search", "", "-l", "", "--limit", "0"},
       "/api/v1/apps/search",
       R"({"language":"","limit":0,"query":""})"},
      {{"apps", "search", "<a&b>", "--limit", "500"},
       "/api/v1/apps/search",
       R"({"language":"English","limit":500,"query":"\u003ca\u0026b\u003e"})"},
      {{"apps", "list"}, "/api/v1/apps/list", R"({"sort_by":"app_id","sort_order":"DESC"})"},
      {{"apps", "list", "--sort", "", "--order", ""}, "/api/v1/apps/list", "{}"},
      {{"apps", "list", "--limit", "50"},
       "/api/v1/apps/list",
       R"({"page_size":50,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"apps", "list", "--page-size", "10", "--limit", "50"},
       "/api/v1/apps/list",
       R"({"page_size":10,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"apps", "list", "--page", "0"}, "/api/v1/apps/list", R"({"page":0,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"apps", "list", "--released=false", "--free", "--ai-content"},
       "/api/v1/apps/list",
       R"({"has_ai_content_disclosure":true,"is_free":true,"is_released":false,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"apps", "list", "--tag-ids", "1,2", "--tag-ids", "3", "--genre-ids", "7", "--app-type", "game,dlc"},
       "/api/v1/apps/list",
       R"({"app_type":["game","dlc"],"genre_ids":[7],"sort_by":"app_id","sort_order":"DESC","tag_ids":[1,2,3]})"},
      {{"apps", "list", "--revenue-min", "0", "--revenue-max", "-5", "--units-min", "9", "--units-max", "1"},
       "/api/v1/apps/list",
       R"({"revenue_max":-5,"revenue_min":0,"sort_by":"app_id","sort_order":"DESC","units_max":1,"units_min":9})"},
      {{"apps", "list", "--developer", "Valve", "--publisher", "", "--date-start", "2024", "--date-end", "x", "--sort",
        "name", "--order", "ASC"},
       "/api/v1/apps/list",
       R"({"developer":"Valve","release_date_end":"x","release_date_start":"2024","sort_by":"name","sort_order":"ASC"})"},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {"POST", c.path, "", c.body});
  }
}

// Several cases pin the order of checks. An empty app id is reported before the malformed dates.
// With both --page-size 0 and --limit 0 only the page size is named, while a valid --page-size
// still lets --limit 0 be rejected.
TEST_F(AppsTest, ChecksFailBeforeAnythingIsSent) {
  struct Case {
    Args args;
    std::string err;
  };
  // A bad batch element is quoted verbatim, so ",," yields an empty id and " x " keeps its spaces.
  // The range limit counts days between the two dates: 2024-01-01 to 2025-01-01 is 366 days in the
  // leap year and passes, and one more day gives 367 and fails. Dates must be zero-padded and
  // real, so 2024-1-1 and 2024-02-30 are both refused.
  const std::vector<Case> cases = {
      {{"apps", "batch", "10,,20"}, "invalid appid: "},
      {{"apps", "batch", "abc"}, "invalid appid: abc"},
      {{"apps", "batch", "1, x "}, "invalid appid:  x "},
      {{"apps", "timeseries", "730", "--start", "2024-01-01", "--end", "2025-01-02"},
       "date range 2024-01-01..2025-01-02 spans 367 days, exceeding the 366-day (1 year) server limit; split it into "
       "consecutive sub-ranges and merge the results"},
      {{"apps", "timeseries", "730", "--start", "2024-01-01", "--end", "2023-12-01"},
       "--end (2023-12-01) is before --start (2024-01-01)"},
      {{"apps", "timeseries", "730", "--start", "2024-1-1", "--end", "2024-02-01"},
       "--start must be YYYY-MM-DD, got \"2024-1-1\""},
      {{"apps", "timeseries", "730", "--start", "2024-01-01", "--end", "2024-02-30"},
       "--end must be YYYY-MM-DD, got \"2024-02-30\""},
      {{"apps", "timeseries", "", "--start", "bad", "--end", "bad"}, "app id must not be empty"},
      {{"apps", "timeseries", "730", "--start", "2024-01-01"}, "required flag(s) \"end\" not set"},
      {{"apps", "timeseries-snapshot", "730"}, "required flag(s) \"end\", \"start\" not set"},
      {{"apps", "get", ""}, "app id must not be empty"},
      {{"apps", "get", "1", "2"}, "accepts 1 arg(s), received 2"},
      {{"apps", "list", "x"}, "unknown command \"x\" for \"tovi-cli apps list\""},
      {{"apps", "nosuch"}, "unknown command \"nosuch\" for \"tovi-cli apps\""},
      {{"apps", "list", "--page-size", "0"}, "--page-size must be in [1, 100], got 0"},
      {{"apps", "list", "--page-size", "101"}, "--page-size must be in [1, 100], got 101"},
      {{"apps", "list", "--page-size", "10", "--limit", "0"}, "--limit must be in [1, 100], got 0"},
      {{"apps", "list", "--page-size", "0", "--limit", "0"}, "--page-size must be in [1, 100], got 0"},
  };
  for (const auto& c : cases) {
    const InProcessResult r = run(c.args);
    // joined(c.args) is only failure context, naming the case that broke.
    EXPECT_EQ(r.status, 1) << joined(c.args);
    EXPECT_EQ(r.out, "") << joined(c.args);
    EXPECT_EQ(r.err, "Error: " + c.err + "\n") << joined(c.args);
  }
  // Values the command-line layer refuses while reading the flags.
  for (const Args& args : {Args{"apps", "list", "--tag-ids", "1,x"}, Args{"apps", "list", "--free=maybe"},
                           Args{"apps", "search", "x", "--limit", "1.5"}}) {
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 1) << joined(args);
    // These messages come from flag parsing, so only their shared prefix is pinned, by rfind at
    // position 0.
    EXPECT_EQ(r.err.rfind("Error: invalid argument ", 0), 0u) << r.err;
  }
  // Checked once after both loops, so any case in this test that reached the mock fails it.
  EXPECT_TRUE(mock.requests().empty());
}

// An unknown profile given with -p outranks every command check below, even though each case would
// fail on its own. The error lists the profiles that do exist.
TEST_F(AppsTest, AProfileErrorComesBeforeTheCommandsOwnChecks) {
  const std::vector<Args> cases = {
      {"apps", "list", "--page-size", "0"},
      {"apps", "batch", "x"},
      {"apps", "timeseries", "730", "--start", "2024-01-01", "--end", "2023-01-01"},
      {"apps", "get", ""},
  };
  for (const auto& args : cases) {
    Args withProfile = {"-p", "nosuch"};
    // The profile flag is put ahead of the group name, so each case's args serve unchanged as the
    // suffix.
    withProfile.insert(withProfile.end(), args.begin(), args.end());
    const InProcessResult r = run(withProfile);
    EXPECT_EQ(r.status, 1) << joined(args);
    EXPECT_EQ(r.err, "Error: profile \"nosuch\" not found; available profiles: [test]\n") << joined(args);
  }
  EXPECT_TRUE(mock.requests().empty());
}

// Canned get answer with fields the printers treat specially: type code 0, a release timestamp, a
// price of 2499, an empty tagids list and a key named unknown that no record field takes.
constexpr const char* kDetail =
    R"({"base":{"steam_appid":730,"name":"Counter-Strike 2","type":0,"release":{"steam_release_date":1345507200},)"
    R"("developers":["Studio A","Studio B"],"publishers":["Valve"],"follower":100,"wishlist":5,"genres":[1,37],)"
    R"("tagids":[],"languages":["English","French"],"platforms":{"windows":true},"unknown":1},)"
    R"("released":{"is_free":false,"price":2499,"gross_revenue":123,"units_sold":45,"review_count":6789,)"
    R"("review_score":8,"daily_ccu_avg":500,"daily_ccu_max":900,"positive_review_count":6000},"rank":{"top":1}})";

TEST_F(AppsTest, GetPrintsItsRecordInEveryFormat) {
  // data is the body the mock returns to each following run, so one assignment serves all three
  // formats.
  data = kDetail;
  const InProcessResult table = run({"apps", "get", "730"});
  EXPECT_EQ(table.status, 0) << table.err;
  // The table shows type 0 as Game, the timestamp 1345507200 as 2012-08-21, 2499 as $24.99 and
  // score 8 with its label. developers prints as a bracketed list while genres is comma-joined,
  // and the empty tagids prints -. The AI fields absent from the answer print false and "".
  EXPECT_EQ(table.out,
            "Field                  Value\n"
            "appid                  730\n"
            "name                   Counter-Strike 2\n"
            "type                   Game\n"
            "developers             [Studio A Studio B]\n"
            "publishers             [Valve]\n"
            "release_date           2012-08-21\n"
            "followers              100\n"
            "wishlists              5\n"
            "genres                 1, 37\n"
            "tagids                 -\n"
            "languages              English, French\n"
            "ai_content             false\n"
            "ai_content_disclosure  \"\"\n"
            "price                  $24.99\n"
            "gross_revenue          123\n"
            "units_sold             45\n"
            "review_count           6789\n"
            "positive_reviews       6000\n"
            "review_score           8 (Very Positive)\n"
            "daily_ccu_avg          500\n"
            "daily_ccu_max          900\n");

  const InProcessResult json = run({"-o", "json", "apps", "get", "730"});
  // JSON keeps the record's field order rather than sorting. It drops the unknown key and the
  // empty tagids list, and passes nested objects such as platforms and rank through.
  EXPECT_EQ(json.out, R"({
  "base": {
    "steam_appid": 730,
    "name": "Counter-Strike 2",
    "type": 0,
    "release": {
      "steam_release_date": 1345507200
    },
    "developers": [
      "Studio A",
      "Studio B"
    ],
    "publishers": [
      "Valve"
    ],
    "follower": 100,
    "wishlist": 5,
    "genres": [
      1,
      37
    ],
    "languages": [
      "English",
      "French"
    ],
    "platforms": {
      "windows": true
    }
  },
  "released": {
    "is_free": false,
    "price": 2499,
    "gross_revenue": 123,
    "units_sold": 45,
    "review_count": 6789,
    "review_score": 8,
    "daily_ccu_avg": 500,
    "daily_ccu_max": 900,
    "positive_review_count": 6000
  },
  "rank": {
    "top": 1
  }
}
)");

  const InProcessResult yaml = run({"-o", "yaml", "apps", "get", "730"});
  // YAML sorts keys at each level, so developers comes before follower and rank before released.
  EXPECT_EQ(yaml.out.rfind("base:\n  developers:\n    - Studio A\n    - Studio B\n  follower: 100\n", 0), 0u)
      << yaml.out;
  // In YAML the release timestamp is written in exponent form, 1.3455072e+09, unlike the integer
  // in JSON.
  EXPECT_NE(yaml.out.find("  release:\n    steam_release_date: 1.3455072e+09\n"), std::string::npos) << yaml.out;
  EXPECT_NE(yaml.out.find("\nrank:\n  top: 1\nreleased:\n  daily_ccu_avg: 500\n"), std::string::npos) << yaml.out;
}

// Each case feeds a minimal answer and compares the whole output. Columns pad to their widest cell
// and missing values mostly print -. Paged answers add a footer of page/total_pages, total and
// page size, even when total_pages is 0.
TEST_F(AppsTest, RecordsPrintTheirTables) {
  struct Case {
    Args args;
    std::string data, out;
  };
  // A get without released data omits the price through ccu rows and prints the unnamed type code
  // 15 as a number. localized without a localized object prints a placeholder row, and whitespace
  // in short_description collapses to single spaces. insights rows are sorted by key, while
  // localized-names keep answer order. In batch a zero price prints -, reviews fall back to
  // group_data.review_cnt when review_count is 0 (giving 12), and types 3 and 4 read Movie and
  // DLC.
  const std::vector<Case> cases = {
      {{"apps", "get", "1"},
       R"({"base":{"steam_appid":1,"type":15}})",
       "Field                  Value\nappid                  1\nname                   \ntype                   15\n"
       "developers             []\npublishers             []\nrelease_date           -\nfollowers              0\n"
       "wishlists              0\ngenres                 -\ntagids                 -\nlanguages              -\n"
       "ai_content             false\nai_content_disclosure  \"\"\n"},
      {{"apps", "localized", "1"},
       R"({"base":{"steam_appid":1,"name":"Game"}})",
       "Field          Value\nappid          1\noriginal_name  Game\nlocalized      (no localized content for this "
       "language)\n"},
      {{"apps", "localized", "1"},
       R"({"base":{"steam_appid":1,"name":"Game"},"localized":{"language":"French","name":"Jeu",)"
       R"("short_description":" Un\n jeu ","genres":[{"id":"1","description":"Action"}],"categories":[]}})",
       "Field              Value\nappid              1\noriginal_name      Game\nlanguage           French\n"
       "localized_name     Jeu\nshort_description  Un jeu\nabout_the_game     -\ngenres             Action\n"
       "categories         -\n"},
      {{"apps", "localized-names", "1"},
       R"([{"language":"French","name":"Jeu"},{"language":"English","name":"Game"}])",
       "Language  Name\nFrench    Jeu\nEnglish   Game\n"},
      {{"apps", "insights", "1"},
       R"({"summary":"Fun","audience":"All"})",
       "Field     Value\naudience  All\nsummary   Fun\n"},
      {{"apps", "batch", "1,2"},
       R"([{"steam_appid":1,"name":"M","type":3,"price":0},{"steam_appid":2,"name":"D","type":4,"price":1999,)"
       R"("review_count":0,"group_data":{"review_cnt":12},"has_ai_content_disclosure":true}])",
       "appid  name  type   free   price   gross_rev  units  reviews  ccu  ai_content\n"
       "1      M     Movie  false  -       0          0      0        0    false\n"
       "2      D     DLC    false  $19.99  0          0      12       0    true\n"},
      {{"apps", "batch", "1"}, "[]", "appid  name  type  free  price  gross_rev  units  reviews  ccu  ai_content\n"},
      {{"apps", "search", "x"},
       R"({"page":0,"page_size":20,"total":93,"total_pages":5,"data":[{"steam_appid":7}]})",
       "appid                                  name  type  free   price  gross_rev  units  reviews  ccu  ai_content\n"
       "7                                            Game  false  -      0          0      0        0    false\n"
       "Page 0/5 | 93 results (page size: 20)              \n"},
      {{"apps", "list"},
       R"({"page":1,"page_size":20,"total":0,"total_pages":0,"data":[]})",
       "appid                                 name  type  free  price  gross_rev  units  reviews  ccu  ai_content\n"
       "Page 1/0 | 0 results (page size: 20)              \n"},
      {{"apps", "timeseries", "1", "--start", "2024-01-01", "--end", "2024-01-02"},
       R"({"timeseries":[{"point":"2024-01-01","units":5},{"point":"2024-01-02","review_cnt":10,"price":999}]})",
       "date        reviews  +reviews  p_reviews  p_+reviews  units  revenue  followers  wishlist  price  origin  ccu\n"
       "2024-01-01  -        -         -          -           5      -        -          -         -      -       -\n"
       "2024-01-02  10       -         -          -           -      -        -          -         999    -       -\n"},
      {{"apps", "timeseries", "1", "--start", "2024-01-01", "--end", "2024-01-02"}, R"({"timeseries":[]})", "\n"},
      {{"apps", "timeseries-snapshot", "1", "--start", "a", "--end", "b"},
       R"({"data_mode":"cum","timeseries":[{"point":"p","review_cnt":5000000000}]})",
       "date  reviews(cum)  +reviews  p_reviews  p_+reviews  units  revenue  followers  wishlist  price  origin  ccu\n"
       "p     5000000000    -         -          -           -      -        -          -         -      -       -\n"},
  };
  // An empty timeseries prints only a newline. The cum data_mode relabels the reviews column, and
  // 5000000000, beyond 32 bits, prints exactly.
  for (const auto& c : cases) {
    data = c.data;
    const InProcessResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << joined(c.args) << r.err;
    EXPECT_EQ(r.out, c.out) << joined(c.args);
  }
}

// Batch JSON fills absent fields with zero values or null in a fixed order and keeps slug. It
// lifts release.steam_release_date to a top-level field holding 9. An answer that is literally
// null prints null.
TEST_F(AppsTest, JSONKeepsFieldOrderAndOmissions) {
  struct Case {
    Args args;
    std::string data, out;
  };
  // localized-names drops the extra key x and puts language before name. insights sorts its keys
  // and escapes < and >. A genre id sent as the string "5" prints as the number 5. timeseries and
  // search fill missing fields with 0, "" or null.
  const std::vector<Case> cases = {
      {{"-o", "json", "apps", "batch", "1"},
       R"([{"steam_appid":1,"release":{"steam_release_date":9},"slug":"s"}])",
       "[\n  {\n    \"steam_appid\": 1,\n    \"name\": \"\",\n    \"type\": 0,\n    \"is_free\": false,\n"
       "    \"price\": 0,\n    \"gross_revenue\": 0,\n    \"units_sold\": 0,\n    \"review_count\": 0,\n"
       "    \"review_score\": 0,\n    \"daily_ccu_avg\": 0,\n    \"developers\": null,\n"
       "    \"publishers\": null,\n    \"is_early_access\": false,\n    \"steam_release_date\": 9,\n"
       "    \"follower\": 0,\n    \"wishlist\": 0,\n    \"languages\": null,\n    \"is_coming_soon\": false,\n"
       "    \"slug\": \"s\",\n    \"genres\": null,\n    \"tagids\": null\n  }\n]\n"},
      {{"-o", "json", "apps", "batch", "1"}, "null", "null\n"},
      {{"-o", "json", "apps", "localized-names", "1"},
       R"([{"name":"Jeu","language":"French","x":1}])",
       "[\n  {\n    \"language\": \"French\",\n    \"name\": \"Jeu\"\n  }\n]\n"},
      {{"-o", "json", "apps", "insights", "1"},
       R"({"b":"2","a":"<1>"})",
       "{\n  \"a\": \"\\u003c1\\u003e\",\n  \"b\": \"2\"\n}\n"},
      {{"-o", "json", "apps", "localized", "1"},
       R"({"localized":{"genres":[{"id":"5","description":"RPG"}],"assets":null}})",
       "{\n  \"base\": {\n    \"steam_appid\": 0,\n    \"name\": \"\",\n    \"type\": 0,\n"
       "    \"release\": {\n      \"steam_release_date\": 0\n    },\n    \"developers\": null,\n"
       "    \"publishers\": null,\n    \"follower\": 0,\n    \"wishlist\": 0\n  },\n  \"localized\": {\n"
       "    \"steam_appid\": 0,\n    \"language\": \"\",\n    \"name\": \"\",\n    \"genres\": [\n"
       "      {\n        \"id\": 5,\n        \"description\": \"RPG\"\n      }\n    ],\n"
       "    \"assets\": null\n  }\n}\n"},
      {{"-o", "json", "apps", "timeseries", "1", "--start", "2024-01-01", "--end", "2024-01-02"},
       R"({"appid":1,"granularity":"daily","timeseries":[{"point":"d","units":0}],"summary":{"data_points":1}})",
       "{\n  \"appid\": 1,\n  \"game_name\": \"\",\n  \"start_date\": \"\",\n  \"end_date\": \"\",\n"
       "  \"granularity\": \"daily\",\n  \"timeseries\": [\n    {\n      \"point\": \"d\",\n"
       "      \"units\": 0\n    }\n  ],\n  \"summary\": {\n    \"data_points\": 1\n  }\n}\n"},
      {{"-o", "json", "apps", "search", "x"},
       R"({"total":3})",
       "{\n  \"page\": 0,\n  \"page_size\": 0,\n  \"total\": 3,\n  \"total_pages\": 0,\n  \"data\": null\n}\n"},
  };
  for (const auto& c : cases) {
    data = c.data;
    const InProcessResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << joined(c.args) << r.err;
    EXPECT_EQ(r.out, c.out) << joined(c.args);
  }
}

// Each answer is valid JSON that does not fit the command's record, and the whole command fails
// with nothing printed. The cases are an object where a list is expected, a non-numeric genre id,
// and -1 for an unsigned 32-bit release date.
TEST_F(AppsTest, AnswersThatDoNotFitTheRecordFail) {
  struct Case {
    Args args;
    std::string data, err;
  };
  const std::vector<Case> cases = {
      {{"apps", "batch", "1"},
       "{}",
       "failed to unmarshal response into types.AppList: cannot unmarshal object into value of type types.AppList"},
      {{"apps", "search", "x"},
       R"({"data":{}})",
       "failed to unmarshal response into types.PaginatedResponse[quillmere/tovi-cli/types.AppList]: cannot "
       "unmarshal object into field PaginatedResponse[quillmere/tovi-cli/types.AppList].data of type types.AppList"},
      {{"apps", "localized", "1"},
       R"({"localized":{"genres":[{"id":"x"}]}})",
       "failed to unmarshal response into types.AppLocalizedDetail: id \"x\" is neither a number nor a numeric string"},
      {{"apps", "get", "1"},
       R"({"base":{"release":{"steam_release_date":-1}}})",
       "failed to unmarshal response into types.AppDetail: cannot unmarshal number -1 into field "
       "AppRelease.base.release.steam_release_date of type uint32"},
  };
  for (const auto& c : cases) {
    data = c.data;
    const InProcessResult r = run(c.args);
    EXPECT_EQ(r.status, 1) << joined(c.args);
    EXPECT_EQ(r.out, "") << joined(c.args);
    EXPECT_EQ(r.err, "Error: " + c.err + "\n") << joined(c.args);
  }
}

TEST_F(AppsTest, GroupPrintsItsHelp) {
  // The group alone prints its description and exits 0 without sending anything.
  const InProcessResult r = run({"apps"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Query Steam game details, localized info, timeseries, reviews, listings, search, etc.\n", 0),
            0u);
  // at carries the last match forward, so the names must appear in this alphabetical order. The
  // trailing space keeps "  localized " from matching the localized-names line.
  std::size_t at = 0;
  for (const char* name : {"batch ", "get ", "insights ", "list ", "localized ", "localized-names ", "search ",
                           "timeseries ", "timeseries-snapshot "}) {
    at = r.out.find(std::string("  ") + name, at);
    EXPECT_NE(at, std::string::npos) << name;
  }
  EXPECT_TRUE(mock.requests().empty());
}

}  // namespace
}  // namespace tovi::testing
