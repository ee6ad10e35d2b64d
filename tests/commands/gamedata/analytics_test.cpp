// The analytics group: the query of each command, its tables and JSON, and its refusals.
#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

using AnalyticsTest = GameDataTest;

// Expected queries list their keys in alphabetical order. Spaces become "+" and commas become %2C,
// so the --app-ids value " 730, 570" is sent as "+730%2C+570", untrimmed.
TEST_F(AnalyticsTest, QueriesSendTheirPathAndQuery) {
  struct Case {
    Args args;
    std::string path, query;
  };
  // Empty --start and --end values are still sent, as "end_date=&start_date=". revenue and by-game
  // add granularity=daily unless --granularity is given; an empty --granularity drops the key
  // entirely.
  const std::vector<Case> cases = {
      {{"analytics", "games"}, "/api/v1/analytics/games", ""},
      {{"analytics", "overview", "--start", "2025-01-01", "--end", "2025-01-31"},
       "/api/v1/analytics/overview",
       "end_date=2025-01-31&start_date=2025-01-01"},
      {{"analytics", "overview", "--start", "", "--end", ""}, "/api/v1/analytics/overview", "end_date=&start_date="},
      {{"analytics", "overview", "--start", "a", "--end", "b", "--app-ids", " 730, 570"},
       "/api/v1/analytics/overview",
       "app_ids=+730%2C+570&end_date=b&start_date=a"},
      {{"analytics", "revenue", "--start", "2025-01-01", "--end", "2025-03-31"},
       "/api/v1/analytics/trends/revenue",
       "end_date=2025-03-31&granularity=daily&start_date=2025-01-01"},
      {{"analytics", "revenue", "--start", "a", "--end", "b", "--granularity", "", "--app-ids", "1"},
       "/api/v1/analytics/trends/revenue",
       "app_ids=1&end_date=b&start_date=a"},
      {{"analytics", "wishlist", "--start", "a", "--end", "b"},
       "/api/v1/analytics/wishlist/kpi",
       "end_date=b&start_date=a"},
      {{"analytics", "wishlist-trends", "--start", "a", "--end", "b", "--granularity", "hourly"},
       "/api/v1/analytics/wishlist/trends",
       "end_date=b&granularity=hourly&start_date=a"},
      {{"analytics", "review-kpi", "--start", "a", "--end", "b", "--app-ids", "x"},
       "/api/v1/analytics/review/kpi",
       "app_ids=x&end_date=b&start_date=a"},
      {{"analytics", "by-game", "financial", "730,570", "--start", "a", "--end", "b"},
       "/api/v1/analytics/by-game/financial",
       "app_ids=730%2C570&end_date=b&granularity=daily&start_date=a"},
      {{"analytics", "by-game", "wishlist", " 730 ,\t570 ", "--start", "a", "--end", "b", "--granularity", "weekly"},
       "/api/v1/analytics/by-game/wishlist",
       "app_ids=730%2C570&end_date=b&granularity=weekly&start_date=a"},
      // Unicode white space is trimmed too; bytes that are not UTF-8 stay.
      {{"analytics", "by-game", "wishlist", "\u00a0730\u2003,\xff", "--start", "a", "--end", "b"},
       "/api/v1/analytics/by-game/wishlist",
       "app_ids=730%2C%FF&end_date=b&granularity=daily&start_date=a"},
      {{"analytics", "by-game", "wishlist", "1,,x", "--start", "a", "--end", "b", "--granularity", ""},
       "/api/v1/analytics/by-game/wishlist",
       "app_ids=1%2C%2Cx&end_date=b&start_date=a"},
      {{"analytics", "by-game", "financial", "", "--start", "a", "--end", "b"},
       "/api/v1/analytics/by-game/financial",
       "app_ids=&end_date=b&granularity=daily&start_date=a"},
  };
  for (const auto& c : cases) {
    // Each case expects a GET to the case's path and query, with an empty final field.
    expectSent(c.args, {"GET", c.path, c.query, ""});
  }
}

TEST_F(AnalyticsTest, CommandLineErrorsComeBeforeAnythingIsSent) {
  // The unknown profile comes with missing required flags, and the flag error is the one reported,
  // so flags are checked before the profile is looked up.
  fails({"-p", "nosuch", "analytics", "overview"}, "required flag(s) \"end\", \"start\" not set");
  fails({"analytics", "revenue", "--start", "a"}, "required flag(s) \"end\" not set");
  // by-game takes its app ids as exactly one positional argument; zero or two are refused with the
  // received count.
  fails({"analytics", "by-game", "financial", "--start", "a", "--end", "b"}, "accepts 1 arg(s), received 0");
  fails({"analytics", "by-game", "wishlist", "1", "2", "--start", "a", "--end", "b"}, "accepts 1 arg(s), received 2");
  fails({"analytics", "games", "x"}, "unknown command \"x\" for \"tovi-cli analytics games\"");
  fails({"analytics", "games", "--start", "a"}, "unknown flag: --start");
  // With all flags valid, the unknown profile is reported together with the names of the available
  // profiles.
  fails({"-p", "nosuch", "analytics", "games"}, "profile \"nosuch\" not found; available profiles: [test]");
  EXPECT_TRUE(mock.requests().empty());
}

// Each column is padded to its widest cell plus two spaces. For "appid  name", the cell "730" gets
// four spaces to reach width 7, so the row reads "730    G".
TEST_F(AnalyticsTest, RecordsPrintTheirTables) {
  const Args dated = {"--start", "a", "--end", "b"};
  // Appends the date flags after the command words, so positional ids such as "1" stay right after
  // the subcommand.
  auto with = [&](Args args) {
    args.insert(args.end(), dated.begin(), dated.end());
    return args;
  };
  struct Case {
    Args args;
    std::string data, out;
  };
  // An empty list prints only the header row. Money has a "$" and two decimals: 0.125 prints as
  // $0.12 and 99.999 as $100.00. return_rate is shown as given with one decimal: 3.25 prints as
  // 3.2% and 0.05 as 0.1%. Review rates are multiplied by 100 (0.915 becomes 91.5%). Absent KPI
  // fields print as zero, and the period becomes " ~  (0d)". Comparison rows appear only when a
  // comparison is present, each with a sign: 12.345 becomes +12.3%.
  const std::vector<Case> cases = {
      {{"analytics", "games"}, R"([{"app_id":730,"name":"G","capsule":"c"}])", "appid  name\n730    G\n"},
      {{"analytics", "games"}, "[]", "appid  name\n"},
      {with({"analytics", "overview"}),
       R"({"period":{"start_date":"2025-01-01","end_date":"2025-01-31","days":31},"kpi":{"total_revenue":1234.5,)"
       R"("total_units":10,"total_activated":9,"avg_price":-12.5,"return_rate":3.25,"active_games":2,)"
       R"("active_countries":40,"active_days":31}})",
       "Field             Value\nperiod            2025-01-01 ~ 2025-01-31 (31d)\ntotal_revenue     $1234.50\n"
       "total_units       10\ntotal_activated   9\navg_price         $-12.50\nreturn_rate       3.2%\n"
       "active_games      2\nactive_countries  40\nactive_days       31\n"},
      {with({"analytics", "overview"}),
       R"({"kpi":{"return_rate":0.05},"comparison":{"revenue_change_pct":12.345,"units_change_pct":-3.0,)"
       R"("avg_price_change_pct":1}})",
       "Field             Value\nperiod             ~  (0d)\ntotal_revenue     $0.00\ntotal_units       0\n"
       "total_activated   0\navg_price         $0.00\nreturn_rate       0.1%\nactive_games      0\n"
       "active_countries  0\nactive_days       0\nrevenue_change    +12.3%\nunits_change      -3.0%\n"},
      {with({"analytics", "revenue"}),
       R"({"granularity":"daily","series":[{"date":"d1","revenue":0.125,"units":3,"returns":1}]})",
       "date  revenue  units  returns\nd1    $0.12    3      1\n"},
      {with({"analytics", "revenue"}), R"({"granularity":"daily"})", "date  revenue  units  returns\n"},
      {with({"analytics", "wishlist"}),
       R"({"total_wishlists":100,"net_adds":-2,"daily_adds":3,"daily_deletes":5,"daily_purchases":1})",
       "Field            Value\ntotal_wishlists  100\nnet_adds         -2\ndaily_adds       3\ndaily_deletes    5\n"
       "daily_purchases  1\n"},
      {with({"analytics", "wishlist-trends"}),
       R"({"series":[{"date":"d","daily_adds":1,"daily_deletes":2,"net_adds":-1,"num_wishlists":50,"daily_purchases":3}]})",
       "date  adds  deletes  net  total  purchases\nd     1     2        -1   50     3\n"},
      {with({"analytics", "review-kpi"}),
       R"({"total_reviews":200,"total_positive":183,"total_positive_rate":0.915,"purchased_reviews":100,)"
       R"("purchased_positive":95,"purchased_positive_rate":0.05,"total_languages":12})",
       "Field                    Value\ntotal_reviews            200\ntotal_positive           183\n"
       "positive_rate            91.5%\npurchased_reviews        100\npurchased_positive_rate  5.0%\n"
       "languages                12\n"},
      {with({"analytics", "by-game", "financial", "1"}),
       R"({"games":[{"appid":1,"name":"G","revenue":99.999,"units":4,"returns":1,"avg_price":24.995,)"
       R"("revenue_trends":[{"date":"d","revenue":1,"units":1}]}]})",
       "appid  name  revenue  units  avg_price\n1      G     $100.00  4      $25.00\n"},
      {with({"analytics", "by-game", "wishlist", "1"}),
       R"({"games":[{"appid":1,"name":"G","total_wishlists":7,"daily_adds":1,"net_adds":-3,"trends":[]}]})",
       "appid  name  wishlists  net_adds\n1      G     7          -3\n"},
      {with({"analytics", "by-game", "wishlist", "1"}), R"({"games":[]})", "appid  name  wishlists  net_adds\n"},
  };
  // printed runs the command against the given answer body and returns its output; joined labels
  // the failing command line.
  for (const auto& c : cases) EXPECT_EQ(printed(c.args, c.data), c.out) << joined(c.args);
}

// JSON output lists each field in a fixed order whatever the answer's order. Absent numbers and
// strings are filled with 0 and "", and absent arrays with null. An absent comparison object is
// left out, but a present one is filled out to all three fields.
TEST_F(AnalyticsTest, JSONKeepsFieldOrderAndTheAbsentComparisonOut) {
  const Args dated = {"--start", "a", "--end", "b"};
  // "-o json" goes in front of the command words, as a flag given before the group.
  auto json = [&](Args args) {
    args.insert(args.begin(), {"-o", "json"});
    args.insert(args.end(), dated.begin(), dated.end());
    return args;
  };
  struct Case {
    Args args;
    std::string data, out;
  };
  // For games, the answer gives name before app_id, yet the output puts app_id first and adds an
  // empty capsule.
  const std::vector<Case> cases = {
      {json({"analytics", "overview"}), R"({"kpi":{"total_revenue":1.5,"return_rate":2}})",
       "{\n  \"period\": {\n    \"start_date\": \"\",\n    \"end_date\": \"\",\n    \"days\": 0\n  },\n"
       "  \"kpi\": {\n    \"total_revenue\": 1.5,\n    \"total_units\": 0,\n    \"total_activated\": 0,\n"
       "    \"avg_price\": 0,\n    \"return_rate\": 2,\n    \"active_games\": 0,\n    \"active_countries\": 0,\n"
       "    \"active_days\": 0\n  }\n}\n"},
      {json({"analytics", "overview"}), R"({"comparison":{"avg_price_change_pct":-0.5}})",
       "{\n  \"period\": {\n    \"start_date\": \"\",\n    \"end_date\": \"\",\n    \"days\": 0\n  },\n"
       "  \"kpi\": {\n    \"total_revenue\": 0,\n    \"total_units\": 0,\n    \"total_activated\": 0,\n"
       "    \"avg_price\": 0,\n    \"return_rate\": 0,\n    \"active_games\": 0,\n    \"active_countries\": 0,\n"
       "    \"active_days\": 0\n  },\n  \"comparison\": {\n    \"revenue_change_pct\": 0,\n"
       "    \"units_change_pct\": 0,\n    \"avg_price_change_pct\": -0.5\n  }\n}\n"},
      {json({"analytics", "revenue"}), "{}", "{\n  \"granularity\": \"\",\n  \"series\": null\n}\n"},
      {json({"analytics", "by-game", "wishlist", "1"}),
       R"({"games":[{"appid":1,"capsule":"c","trends":[{"num_wishlists":5,"date":"d"}]}]})",
       "{\n  \"games\": [\n    {\n      \"appid\": 1,\n      \"name\": \"\",\n      \"capsule\": \"c\",\n"
       "      \"total_wishlists\": 0,\n      \"daily_adds\": 0,\n      \"daily_deletes\": 0,\n      \"net_adds\": 0,\n"
       "      \"daily_purchases\": 0,\n      \"trends\": [\n        {\n          \"date\": \"d\",\n"
       "          \"daily_adds\": 0,\n          \"daily_deletes\": 0,\n          \"net_adds\": 0,\n"
       "          \"num_wishlists\": 5,\n          \"daily_purchases\": 0\n        }\n      ]\n    }\n  ]\n}\n"},
      {json({"analytics", "by-game", "financial", "1"}), R"({"games":[{"appid":2}]})",
       "{\n  \"games\": [\n    {\n      \"appid\": 2,\n      \"name\": \"\",\n      \"capsule\": \"\",\n"
       "      \"revenue\": 0,\n      \"units\": 0,\n      \"returns\": 0,\n      \"avg_price\": 0,\n"
       "      \"revenue_trends\": null,\n      \"units_trends\": null\n    }\n  ]\n}\n"},
      {{"-o", "json", "analytics", "games"},
       R"([{"name":"G","app_id":1}])",
       "[\n  {\n    \"app_id\": 1,\n    \"name\": \"G\",\n    \"capsule\": \"\"\n  }\n]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.args, c.data), c.out) << joined(c.args);
}

// One count field with a fraction makes the whole answer fail to decode; the error names the
// target type, the field and its int64 type.
TEST_F(AnalyticsTest, ACountWithAFractionFailsTheWholeAnswer) {
  // Sets the answer body for the next command.
  data = R"({"total_wishlists":1.5})";
  fails({"analytics", "wishlist", "--start", "a", "--end", "b"},
        "failed to unmarshal response into types.WishlistKPI: cannot unmarshal number 1.5 into field "
        "WishlistKPI.total_wishlists of type int64");
}

// A group run without a subcommand prints its help with status 0 and sends no request.
TEST_F(AnalyticsTest, GroupsPrintTheirHelp) {
  const InProcessResult top = run({"analytics"});
  EXPECT_EQ(top.status, 0);
  // rfind with position 0 succeeds only at the start, so this checks that the help begins with the
  // description.
  EXPECT_EQ(
      top.out.rfind("Query your team's financial data and wishlist analytics. Requires a team-scoped API Key.\n", 0),
      0u)
      << top.out;
  // Each name is searched with two leading spaces and a trailing space, so only a line in the
  // command list matches, not a mention in prose.
  for (const char* name :
       {"by-game ", "games ", "overview ", "review-kpi ", "revenue ", "wishlist ", "wishlist-trends "})
    EXPECT_NE(top.out.find(std::string("  ") + name), std::string::npos) << name;

  const InProcessResult byGame = run({"analytics", "by-game"});
  EXPECT_EQ(byGame.status, 0);
  // The nested by-game group prints its own help, listing both subcommands with their short
  // descriptions.
  EXPECT_EQ(byGame.out.rfind("Per-game comparison\n", 0), 0u) << byGame.out;
  EXPECT_NE(byGame.out.find("  financial   Compare financial metrics across games\n"), std::string::npos);
  EXPECT_NE(byGame.out.find("  wishlist    Compare wishlist metrics across games\n"), std::string::npos);
  EXPECT_TRUE(mock.requests().empty());
}

}  // namespace
}  // namespace tovi::testing
