/*
 * Tests how the game records decode JSON, write it back and render tables. It covers nested
 * group_data and release figures filling flat AppItem fields, the members left out or nulled on
 * output, and how list, detail, localized, insights and timeseries types become header and row
 * tables. It also checks which malformed inputs throw. Each test decodes text with json::decode,
 * then compares json::toText output or tableRows headers and rows with exact expected values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/bind.h"
#include "json/error.h"
#include "types/app_detail.h"
#include "types/app_insights.h"
#include "types/app_list.h"
#include "types/app_localized.h"
#include "types/app_timeseries.h"

namespace tovi::types {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The value of one key/value row; fails the test when the row is missing.
std::string cell(const output::TableData& table, const std::string& label) {
  // Matches on the first cell and returns the second; at throws if a row has fewer than two cells.
  for (const auto& row : table.rows)
    if (row.at(0) == label) return row.at(1);
  // A missing label records a non-fatal failure and yields an empty string, so the calling test
  // keeps checking its other cells.
  ADD_FAILURE() << "no row " << label;
  return {};
}

// A flat figure that is zero or absent takes its group_data counterpart, while a non-zero flat
// figure wins. steam_release_date against the release object follows the same rule, so flat 5
// beats nested 9. A null for either object is accepted and changes nothing.
TEST(AppItemTest, NestedFiguresFillZeroFlatOnes) {
  struct Case {
    const char* name;
    std::string item;
    std::int64_t reviews, price;
    std::uint32_t released;
  };
  const std::vector<Case> cases = {
      {"flat zero takes nested", R"({"review_count":0,"group_data":{"review_cnt":12}})", 12, 0, 0},
      {"flat non-zero kept", R"({"review_count":5,"group_data":{"review_cnt":12}})", 5, 0, 0},
      {"price from group_data", R"({"price":0,"is_free":false,"group_data":{"price":999}})", 0, 999, 0},
      {"release object", R"({"release":{"steam_release_date":1700000000}})", 0, 0, 1700000000},
      {"flat release kept", R"({"steam_release_date":5,"release":{"steam_release_date":9}})", 0, 0, 5},
      {"nulls", R"({"group_data":null,"release":null})", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const AppItem item = json::decode<AppItem>(c.item);
    EXPECT_EQ(item.reviewCount, c.reviews) << c.name;
    EXPECT_EQ(item.price, c.price) << c.name;
    EXPECT_EQ(item.releaseDate, c.released) << c.name;
  }
  // Each of the five group_data members fills one flat field, checked at once with distinct values
  // 1 to 5.
  const AppItem all =
      json::decode<AppItem>(R"({"group_data":{"review_cnt":1,"units":2,"wishlist":3,"daily_ccu_avg":4,"price":5}})");
  EXPECT_EQ(std::vector<std::int64_t>({all.reviewCount, all.unitsSold, all.wishlist, all.dailyCCUAvg, all.price}),
            std::vector<std::int64_t>({1, 2, 3, 4, 5}));
}

// The nested objects are folded in on decode and never written. The output holds only flat keys,
// with units_sold 3 taken from group_data and steam_release_date 86400 from release. Absent lists
// are written as null. Keys such as capsule and has_ai_content_disclosure do not appear when
// unset.
TEST(AppItemTest, JSONHoldsFlatFieldsOnly) {
  const AppItem item = json::decode<AppItem>(
      R"({"steam_appid":10,"name":"A","release":{"steam_release_date":86400},"group_data":{"units":3},"slug":"a"})");
  EXPECT_EQ(json::toText(item),
            R"({"steam_appid":10,"name":"A","type":0,"is_free":false,"price":0,"gross_revenue":0,"units_sold":3,)"
            R"("review_count":0,"review_score":0,"daily_ccu_avg":0,"developers":null,"publishers":null,)"
            R"("is_early_access":false,"steam_release_date":86400,"follower":0,"wishlist":0,"languages":null,)"
            R"("is_coming_soon":false,"slug":"a","genres":null,"tagids":null})");
}

// Each input throws json::TypeError. group_data and release must be objects, and release dates
// must fit in an unsigned 32-bit value, so -1 and 4294967296 (2^32) fail. A negative tag id fails
// as well.
TEST(AppItemTest, BadMembersFailTheDecoding) {
  for (const char* bad : {R"({"group_data":5})", R"({"release":"x"})", R"({"steam_release_date":-1})",
                          R"({"release":{"steam_release_date":4294967296}})", R"({"tagids":[-1]})"}) {
    EXPECT_THROW(json::decode<AppItem>(std::string(bad)), json::TypeError) << bad;
  }
}

// Type codes map to names (3 is Movie, a missing type is Game), while an unknown code like 99
// prints as digits. Price is in cents: 1999 gives $19.99, and -150 gives $-1.50 with the sign
// after the dollar. A non-free item with price 0 prints -.
TEST(AppListTest, Table) {
  const AppList list = json::decode<AppList>(
      R"([{"steam_appid":1,"name":"M","type":3,"price":0,"has_ai_content_disclosure":true},)"
      R"({"steam_appid":2,"name":"X","type":99,"is_free":true,"price":1999,"gross_revenue":7,"units_sold":8,)"
      R"("review_count":9,"daily_ccu_avg":10},{"steam_appid":3,"price":-150}])");
  const output::TableData t = list.tableRows();
  EXPECT_EQ(t.headers, (std::vector<std::string>{"appid", "name", "type", "free", "price", "gross_rev", "units",
                                                 "reviews", "ccu", "ai_content"}));
  EXPECT_EQ(t.rows, (Rows{{"1", "M", "Movie", "false", "-", "0", "0", "0", "0", "true"},
                          {"2", "X", "99", "true", "$19.99", "7", "8", "9", "10", "false"},
                          {"3", "", "Game", "false", "$-1.50", "0", "0", "0", "0", "false"}}));
}

// A null list stays null on output while [] stays an empty array, so decoding keeps the
// difference. A null list yields no rows.
TEST(AppListTest, NullAndEmpty) {
  EXPECT_EQ(json::toText(json::decode<AppList>("null")), "null");
  EXPECT_EQ(json::toText(json::decode<AppList>("[]")), "[]");
  EXPECT_TRUE(json::decode<AppList>("null").tableRows().rows.empty());
  // An object where the list expects an array throws TypeError, and its message text is checked
  // exactly.
  try {
    json::decode<AppList>("{}");
    ADD_FAILURE() << "an object decoded as a list";
  } catch (const json::TypeError& e) {
    EXPECT_STREQ(e.what(), "cannot unmarshal object into value of type types.AppList");
  }
}

// typeNameOf writes the generic page type with the item type's full path in brackets.
TEST(PaginatedResponseTest, FooterFollowsTheItems) {
  using Page = PaginatedResponse<AppList>;
  EXPECT_EQ(json::typeNameOf<Page>(), "types.PaginatedResponse[quillmere/tovi-cli/types.AppList]");
  // Keys arrive in any order and are matched by name.
  const Page page =
      json::decode<Page>(R"({"page":0,"total_pages":5,"total":93,"page_size":20,"data":[{"steam_appid":1}]})");
  const output::TableData t = page.tableRows();
  // The footer row comes after the single item row. Its first cell holds the page summary, and the
  // other three cells are empty.
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1], (std::vector<std::string>{"Page 0/5 | 93 results (page size: 20)", "", "", ""}));

  // With no items the footer is the only row.
  const Page empty = json::decode<Page>(R"({"page":1,"total_pages":1,"total":0,"page_size":10,"data":[]})");
  EXPECT_EQ(empty.tableRows().rows, (Rows{{"Page 1/1 | 0 results (page size: 10)", "", "", ""}}));
  // Decoding {} gives zero counters and null data, written in a fixed key order.
  EXPECT_EQ(json::toText(json::decode<Page>("{}")),
            R"({"page":0,"page_size":0,"total":0,"total_pages":0,"data":null})");
}

// A full base object reused by the detail tests. The disclosure text holds an escaped quote and a
// newline to exercise quoting in the table.
const char* const kBase =
    R"({"steam_appid":730,"name":"Counter-Strike 2","type":0,"release":{"steam_release_date":1345507200},)"
    R"("developers":["Studio A","Studio B"],"publishers":["Valve"],"follower":11,"wishlist":12,)"
    R"("genres":[1,37],"tagids":[],"languages":["English","French"],"platforms":{"windows":true},)"
    R"("has_ai_content_disclosure":true,"ai_content_disclosure":"Uses \"AI\"\nart"})";

// With only base present, the table is a Field/Value list without released rows. Name lists print
// bracketed and space-separated, numeric id lists comma-separated, and an empty tagids list prints
// -. The release timestamp becomes a date, and the disclosure is quoted with escapes.
TEST(AppDetailTest, BaseRowsOnly) {
  const AppDetail d = json::decode<AppDetail>(std::string(R"({"base":)") + kBase + "}");
  const output::TableData t = d.tableRows();
  EXPECT_EQ(t.headers, (std::vector<std::string>{"Field", "Value"}));
  EXPECT_EQ(t.rows, (Rows{{"appid", "730"},
                          {"name", "Counter-Strike 2"},
                          {"type", "Game"},
                          {"developers", "[Studio A Studio B]"},
                          {"publishers", "[Valve]"},
                          {"release_date", "2012-08-21"},
                          {"followers", "11"},
                          {"wishlists", "12"},
                          {"genres", "1, 37"},
                          {"tagids", "-"},
                          {"languages", "English, French"},
                          {"ai_content", "true"},
                          {"ai_content_disclosure", R"("Uses \"AI\"\nart")"}}));
  // An empty detail still yields every base row. developers prints [] where an empty tagids prints
  // -, a zero release date and missing languages print -, and the empty disclosure prints as a
  // quoted empty string.
  const output::TableData bare = json::decode<AppDetail>("{}").tableRows();
  EXPECT_EQ(cell(bare, "developers"), "[]");
  EXPECT_EQ(cell(bare, "release_date"), "-");
  EXPECT_EQ(cell(bare, "languages"), "-");
  EXPECT_EQ(cell(bare, "ai_content_disclosure"), R"("")");
}

// A released section raises the table from 13 base rows to 21. Price prints Free when is_free is
// set or price is zero or negative, and otherwise as dollars from cents. The score gets a label: 0
// is no reviews and 8 is Very Positive.
TEST(AppDetailTest, ReleasedRows) {
  struct Case {
    std::string released;
    std::string price, positive, score;
  };
  const std::vector<Case> cases = {
      {R"({"is_free":false,"price":0})", "Free", "-", "0 (no reviews)"},
      {R"({"is_free":true,"price":2499})", "Free", "-", "0 (no reviews)"},
      {R"({"price":-5})", "Free", "-", "0 (no reviews)"},
      {R"({"price":2499,"positive_review_count":0,"review_score":8})", "$24.99", "0", "8 (Very Positive)"},
  };
  // positive_reviews prints - in the cases without review keys, but 0 when a zero count comes with
  // a score of 8.
  for (const auto& c : cases) {
    const output::TableData t = json::decode<AppDetail>(R"({"released":)" + c.released + "}").tableRows();
    ASSERT_EQ(t.rows.size(), 21u) << c.released;
    EXPECT_EQ(cell(t, "price"), c.price) << c.released;
    EXPECT_EQ(cell(t, "positive_reviews"), c.positive) << c.released;
    EXPECT_EQ(cell(t, "review_score"), c.score) << c.released;
  }
  const output::TableData t =
      json::decode<AppDetail>(
          R"({"released":{"gross_revenue":1,"units_sold":2,"review_count":3,"daily_ccu_avg":4,"daily_ccu_max":5}})")
          .tableRows();
  // Skips the 13 base rows; the eight released rows follow in a fixed order from price to
  // daily_ccu_max.
  const Rows tail(t.rows.begin() + 13, t.rows.end());
  EXPECT_EQ(tail, (Rows{{"price", "Free"},
                        {"gross_revenue", "1"},
                        {"units_sold", "2"},
                        {"review_count", "3"},
                        {"positive_reviews", "-"},
                        {"review_score", "0 (no reviews)"},
                        {"daily_ccu_avg", "4"},
                        {"daily_ccu_max", "5"}}));
}

// Unknown keys such as extra and x are dropped, while rank is written back as received, unknown
// key included. An empty tagids list is left out. released writes its core figures even at zero,
// along with the zero steam_rating it was given.
TEST(AppDetailTest, JSONOrderAndOmissions) {
  const AppDetail d =
      json::decode<AppDetail>(std::string(R"({"base":)") + kBase +
                              R"(,"released":{"price":1,"steam_rating":0,"extra":1},"rank":{"no":3},"x":1})");
  EXPECT_EQ(json::toText(d),
            R"({"base":{"steam_appid":730,"name":"Counter-Strike 2","type":0,)"
            R"("release":{"steam_release_date":1345507200},"developers":["Studio A","Studio B"],)"
            R"("publishers":["Valve"],"follower":11,"wishlist":12,"genres":[1,37],"languages":["English","French"],)"
            R"("platforms":{"windows":true},"has_ai_content_disclosure":true,)"
            R"("ai_content_disclosure":"Uses \"AI\"\nart"},)"
            R"("released":{"is_free":false,"price":1,"gross_revenue":0,"units_sold":0,"review_count":0,)"
            R"("review_score":0,"daily_ccu_avg":0,"daily_ccu_max":0,"steam_rating":0},"rank":{"no":3}})");
  // A null released section is left out entirely, and a null platforms stays null. An otherwise
  // empty base still writes its id, name, type, nested release, the two name lists, and the
  // follower and wishlist counts.
  EXPECT_EQ(json::toText(json::decode<AppDetail>(R"({"base":{"platforms":null},"released":null})")),
            R"({"base":{"steam_appid":0,"name":"","type":0,"release":{"steam_release_date":0},)"
            R"("developers":null,"publishers":null,"follower":0,"wishlist":0,"platforms":null}})");
}

// Without a localized section, the table has three rows and the last one holds a placeholder
// message.
TEST(AppLocalizedDetailTest, Table) {
  const AppLocalizedDetail none = json::decode<AppLocalizedDetail>(R"({"base":{"steam_appid":730,"name":"CS"}})");
  EXPECT_EQ(
      none.tableRows().rows,
      (Rows{{"appid", "730"}, {"original_name", "CS"}, {"localized", "(no localized content for this language)"}}));

  // An empty localized name prints a not-translated note. Whitespace runs in descriptions collapse
  // to single spaces with the ends trimmed, and absent texts print -. Genre descriptions are
  // joined with a comma and space, and an empty one keeps its slot.
  const AppLocalizedDetail d = json::decode<AppLocalizedDetail>(
      R"({"base":{"steam_appid":730,"name":"CS"},"localized":{"language":"French","name":"",)"
      R"("short_description":"  two\n lines ","genres":[{"id":"1","description":"Action"},{"id":2,"description":""},)"
      R"({"id":3,"description":"RPG"}]}})");
  EXPECT_EQ(d.tableRows().rows, (Rows{{"appid", "730"},
                                      {"original_name", "CS"},
                                      {"language", "French"},
                                      {"localized_name", "- (not translated for this language)"},
                                      {"short_description", "two lines"},
                                      {"about_the_game", "-"},
                                      {"genres", "Action, , RPG"},
                                      {"categories", "-"}}));
  // A genre id read from the string "1" is written back as the number 1.
  EXPECT_EQ(json::toText(d.localized->genres), R"([{"id":1,"description":"Action"},{"id":2,"description":""},)"
                                               R"({"id":3,"description":"RPG"}])");
  // A 301-character text is cut to its first 300 characters, followed by an ellipsis and a note
  // pointing to JSON output.
  const std::string longText(301, 'x');
  const AppLocalizedDetail cut =
      json::decode<AppLocalizedDetail>(R"({"localized":{"about_the_game":")" + longText + R"("}})");
  EXPECT_EQ(cell(cut.tableRows(), "about_the_game"),
            std::string(300, 'x') + "\u2026 (truncated, use -o json for the full value)");
}

// A genre id string that is not a number fails the whole decode with errors::Error.
TEST(AppLocalizedDetailTest, BadTermIDFailsTheAnswer) {
  EXPECT_THROW(json::decode<AppLocalizedDetail>(R"({"localized":{"genres":[{"id":"x1"}]}})"), errors::Error);
}

// Table rows keep the input order, and a null list is written back as null.
TEST(AppLocalizedNamesTest, TableAndJSON) {
  const AppLocalizedNames names = json::decode<AppLocalizedNames>(
      R"([{"language":"French","name":"Le Jeu"},{"language":"English","name":"Game"}])");
  const output::TableData t = names.tableRows();
  EXPECT_EQ(t.headers, (std::vector<std::string>{"Language", "Name"}));
  EXPECT_EQ(t.rows, (Rows{{"French", "Le Jeu"}, {"English", "Game"}}));
  EXPECT_EQ(json::toText(json::decode<AppLocalizedNames>("null")), "null");
}

// Insights rows and JSON keys come out sorted by key, not in input order, and a JSON null value
// reads as an empty string. A non-string value, or an array instead of an object, throws
// TypeError.
TEST(AppInsightsTest, TableAndJSON) {
  const AppInsights insights = json::decode<AppInsights>(R"({"summary":"Good","audience":"All","empty":null})");
  EXPECT_EQ(insights.tableRows().rows, (Rows{{"audience", "All"}, {"empty", ""}, {"summary", "Good"}}));
  EXPECT_EQ(json::toText(insights), R"({"audience":"All","empty":"","summary":"Good"})");
  EXPECT_THROW(json::decode<AppInsights>(R"({"score":5})"), json::TypeError);
  EXPECT_THROW(json::decode<AppInsights>("[]"), json::TypeError);
}

// An empty or missing timeseries gives a table with no headers at all.
TEST(TimeseriesTest, Tables) {
  EXPECT_TRUE(json::decode<TimeseriesResponse>(R"({"timeseries":[]})").tableRows().headers.empty());
  EXPECT_TRUE(json::decode<TimeseriesResponse>("{}").tableRows().headers.empty());

  // Unset figures print - while an explicit 0, like units on the second point, prints 0, so the
  // table tells absent apart from zero.
  const TimeseriesResponse r = json::decode<TimeseriesResponse>(
      R"({"appid":730,"timeseries":[{"point":"2024-01-01","units":5},)"
      R"({"point":"2024-01-02","review_cnt":1,"pos_review_cnt":2,"purchased_review_cnt":3,)"
      R"("purchased_pos_review_cnt":4,"units":0,"revenue":6,"follower":7,"wishlist":8,"price":999,)"
      R"("price_origin":1999,"daily_ccu_avg":11}]})");
  const output::TableData t = r.tableRows();
  EXPECT_EQ(t.headers, (std::vector<std::string>{"date", "reviews", "+reviews", "p_reviews", "p_+reviews", "units",
                                                 "revenue", "followers", "wishlist", "price", "origin", "ccu"}));
  EXPECT_EQ(t.rows, (Rows{{"2024-01-01", "-", "-", "-", "-", "5", "-", "-", "-", "-", "-", "-"},
                          {"2024-01-02", "1", "2", "3", "4", "0", "6", "7", "8", "999", "1999", "11"}}));

  // The snapshot variant labels its review column as cumulative and accepts 5000000000. The daily
  // TimeseriesResponse rejects the same value with TypeError.
  const TimeseriesSnapshotResponse s =
      json::decode<TimeseriesSnapshotResponse>(R"({"timeseries":[{"point":"p","review_cnt":5000000000}]})");
  EXPECT_EQ(s.tableRows().headers.at(1), "reviews(cum)");
  EXPECT_EQ(s.tableRows().rows.at(0).at(1), "5000000000");
  EXPECT_THROW(json::decode<TimeseriesResponse>(R"({"timeseries":[{"review_cnt":5000000000}]})"), json::TypeError);
}

// Output follows a fixed key order. appid and the string fields come first even when empty, then
// each point with only its set figures, then the summary as received.
TEST(TimeseriesTest, JSONOrderAndOmissions) {
  const TimeseriesResponse r = json::decode<TimeseriesResponse>(
      R"({"summary":{"data_points":2,"total_units":0},"timeseries":[{"units":1,"point":"d"}],"appid":730})");
  EXPECT_EQ(json::toText(r), R"({"appid":730,"game_name":"","start_date":"","end_date":"","granularity":"",)"
                             R"("timeseries":[{"point":"d","units":1}],"summary":{"data_points":2,"total_units":0}})");
  // The snapshot response writes data_mode where the daily one writes granularity, and a missing
  // timeseries is written as null.
  EXPECT_EQ(json::toText(json::decode<TimeseriesSnapshotResponse>(R"({"data_mode":"cumulative"})")),
            R"({"appid":0,"game_name":"","start_date":"","end_date":"","data_mode":"cumulative","timeseries":null})");
}

}  // namespace
}  // namespace tovi::types
