// The tags group: the query of `tags analysis`, its key/value table, its JSON and decoding limits.
#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

using TagsTest = GameDataTest;

// Each case runs the command and checks the single request's method, path, query and empty body.
// Query keys come out in alphabetical order (end_date, indicator, start_date), not in the order
// the flags were given. --indicator is sent only when it is given. The tag argument is
// percent-escaped into the path, so "indie/x y" becomes indie%2Fx%20y and its slash cannot add a
// path segment. Empty dates still send both keys, with empty values.
TEST_F(TagsTest, AnalysisSendsItsPathAndQuery) {
  struct Case {
    Args args;
    std::string path, query;
  };
  const std::vector<Case> cases = {
      {{"tags", "analysis", "19", "--start", "2024-01-01", "--end", "2024-12-31"},
       "/api/v1/tags/19/analysis",
       "end_date=2024-12-31&start_date=2024-01-01"},
      {{"tags", "analysis", "19", "--start", "2024-01-01", "--end", "2024-12-31", "--indicator", "revenue_total"},
       "/api/v1/tags/19/analysis",
       "end_date=2024-12-31&indicator=revenue_total&start_date=2024-01-01"},
      // Neither the form, the order nor the span of the dates is checked here.
      {{"tags", "analysis", "19", "--start", "2030-01-01", "--end", "2020-1-1"},
       "/api/v1/tags/19/analysis",
       "end_date=2020-1-1&start_date=2030-01-01"},
      {{"tags", "analysis", "indie/x y", "--start", "", "--end", ""},
       "/api/v1/tags/indie%2Fx%20y/analysis",
       "end_date=&start_date="},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {"GET", c.path, c.query, ""});
  }
}

// All three failures are caught while the arguments are parsed: a required --end is missing, the
// tag argument is missing, and a subcommand is unknown. The empty request list at the end shows
// that each run stopped before the mock was reached.
TEST_F(TagsTest, ChecksFailBeforeAnythingIsSent) {
  fails({"tags", "analysis", "19", "--start", "2024-01-01"}, "required flag(s) \"end\" not set");
  fails({"tags", "analysis", "--start", "a", "--end", "b"}, "accepts 1 arg(s), received 0");
  fails({"tags", "nosuch"}, "unknown command \"nosuch\" for \"tovi-cli tags\"");
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(TagsTest, TableShowsZeroFiguresAsDashes) {
  const Args args = {"tags", "analysis", "19", "--start", "a", "--end", "b"};
  // An empty object decodes to all-zero fields. Zero still prints as 0 for tagid, the two game
  // counts and the steam rating. Zero money figures print "$-" and other zero figures print "-".
  // Labels are padded to a 22-character column, so "Field" is followed by 17 spaces.
  EXPECT_EQ(printed(args, "{}"),
            "Field                 Value\n"
            "tagid                 0\n"
            "games (released)      0\n"
            "games (pre-release)   0\n"
            "revenue (total)       $-\n"
            "revenue (avg)         $-\n"
            "units (total)         -\n"
            "units (avg)           -\n"
            "avg price             $-\n"
            "review count          -\n"
            "avg review count      -\n"
            "positive reviews      -\n"
            "avg positive reviews  -\n"
            "steam rating avg      0\n"
            "daily ccu avg         -\n"
            "daily ccu avg (avg)   -\n"
            "success ratio         -\n");
  // Nonzero values print unchanged: the maximum uint64 game count, a negative revenue shown as
  // "$-20" with the sign after the dollar mark, and a negative rating. The genres array is decoded
  // but gets no table row.
  EXPECT_EQ(printed(args, R"({"tagid":19,"game_count_rel":18446744073709551615,"game_count_pre":2,)"
                          R"("revenue_total":-20,"revenue_avg":1500,"units_total":3,"units_avg":4,"price_avg":999,)"
                          R"("review_cnt_total":5,"review_cnt_avg":6,"pos_review_cnt_total":7,"pos_review_cnt_avg":8,)"
                          R"("steam_rating_avg":-9,"daily_ccu_avg_total":10,"daily_ccu_avg_avg":11,)"
                          R"("success_ratio":12,"genres":[1,2]})"),
            "Field                 Value\n"
            "tagid                 19\n"
            "games (released)      18446744073709551615\n"
            "games (pre-release)   2\n"
            "revenue (total)       $-20\n"
            "revenue (avg)         $1500\n"
            "units (total)         3\n"
            "units (avg)           4\n"
            "avg price             $999\n"
            "review count          5\n"
            "avg review count      6\n"
            "positive reviews      7\n"
            "avg positive reviews  8\n"
            "steam rating avg      -9\n"
            "daily ccu avg         10\n"
            "daily ccu avg (avg)   11\n"
            "success ratio         12\n");
}

// JSON output writes all sixteen figures, as 0 when the reply lacks them, and drops unknown keys
// such as "other". genres keeps the difference between a missing array (null) and an empty one
// ([]).
TEST_F(TagsTest, JSONWritesEveryField) {
  const Args args = {"-o", "json", "tags", "analysis", "19", "--start", "a", "--end", "b"};
  const std::string zeros =
      "  \"tagid\": 0,\n  \"game_count_rel\": 0,\n  \"game_count_pre\": 0,\n  \"revenue_total\": 0,\n"
      "  \"revenue_avg\": 0,\n  \"units_total\": 0,\n  \"units_avg\": 0,\n  \"price_avg\": 0,\n"
      "  \"review_cnt_total\": 0,\n  \"review_cnt_avg\": 0,\n  \"pos_review_cnt_total\": 0,\n"
      "  \"pos_review_cnt_avg\": 0,\n  \"steam_rating_avg\": 0,\n  \"daily_ccu_avg_total\": 0,\n"
      "  \"daily_ccu_avg_avg\": 0,\n  \"success_ratio\": 0,\n";
  EXPECT_EQ(printed(args, R"({"other":1})"), "{\n" + zeros + "  \"genres\": null\n}\n");
  EXPECT_EQ(printed(args, R"({"genres":[]})"), "{\n" + zeros + "  \"genres\": []\n}\n");
}

// Each body holds a number its field's type cannot hold: -1 for a uint64, 2147483648 (one past the
// int32 maximum) and a fraction for an int64. Decoding fails, and the wrapped message names the
// type, the field and the number.
TEST_F(TagsTest, FiguresOutsideTheirTypesFail) {
  const Args args = {"tags", "analysis", "19", "--start", "a", "--end", "b"};
  struct Case {
    std::string data, err;
  };
  const std::vector<Case> cases = {
      {R"({"game_count_rel":-1})", "cannot unmarshal number -1 into field TagAnalysis.game_count_rel of type uint64"},
      {R"({"tagid":2147483648})", "cannot unmarshal number 2147483648 into field TagAnalysis.tagid of type int32"},
      {R"({"revenue_total":1.5})", "cannot unmarshal number 1.5 into field TagAnalysis.revenue_total of type int64"},
  };
  for (const auto& c : cases) {
    // The case's body is set before fails runs the command, so each run decodes a different reply.
    data = c.data;
    fails(args, "failed to unmarshal response into types.TagAnalysis: " + c.err);
  }
}

}  // namespace
}  // namespace tovi::testing
