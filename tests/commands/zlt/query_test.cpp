// zlt query stats, profile-detail, profile-search and dimension-stats: the requests
// they send, their checks and their tables and JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

// No SetUp: the checks test needs no profile, while the others call useTestProfile themselves.
class ZltQueryTest : public InProcessTest {};

// Global flags, then "zlt query", then the subcommand and its arguments.
std::vector<std::string> queryArgs(std::vector<std::string> front, const std::vector<std::string>& command) {
  front.insert(front.end(), {"zlt", "query"});
  front.insert(front.end(), command.begin(), command.end());
  return front;
}

TEST_F(ZltQueryTest, RequestsCarryOnlyWhatTheUserSet) {
  struct Case {
    std::vector<std::string> args;
    std::string method;
    std::string path;
    std::string query;
    std::string body;
  };
  // profile-detail percent-encodes "/" in the id but leaves "@" as it is. GET queries list their
  // keys sorted and encode a space as "+". An explicitly empty --model-tag still goes out as
  // "model_tag=". profile-search sends everything in a sorted-key body with an empty query, and
  // merges repeated --layer1-min values so that 7.5 replaces 7.
  const std::vector<Case> cases = {
      {{"stats"}, "GET", "/api/v1/zlt/stats", "response_language=en", ""},
      {{"stats", "--response-language", "zh"}, "GET", "/api/v1/zlt/stats", "response_language=zh", ""},
      {{"profile-detail", "76561198"}, "GET", "/api/v1/zlt/profiles/76561198", "response_language=en", ""},
      {{"profile-detail", "ab/cd"}, "GET", "/api/v1/zlt/profiles/ab%2Fcd", "response_language=en", ""},
      {{"profile-detail", "u@x", "--model-tag=", "--source", "steam review", "--response-language", "zh"},
       "GET",
       "/api/v1/zlt/profiles/u@x",
       "model_tag=&response_language=zh&source=steam+review",
       ""},
      {{"profile-search"}, "POST", "/api/v1/zlt/profiles/search", "", R"({"response_language":"en"})"},
      {{"profile-search",
        "--source",
        "pdx_forum",
        "--model-tag",
        "zlt-2606",
        "--data-quality",
        "A",
        "--genre",
        "rpg",
        "--language",
        "de",
        "--tag",
        "Roguelike",
        "--layer2-genre",
        "tactics",
        "--layer2-dim",
        "depth",
        "--tag-min-hours",
        "12.5",
        "--tag-min-games",
        "3",
        "--compact",
        "--limit",
        "200",
        "--offset",
        "0",
        "--response-language",
        "zh"},
       "POST",
       "/api/v1/zlt/profiles/search",
       "",
       R"({"compact":true,"data_quality":"A","genre":"rpg","language":"de","layer2_dim":"depth",)"
       R"("layer2_genre":"tactics","limit":200,"model_tag":"zlt-2606","offset":0,"response_language":"zh",)"
       R"("source":"pdx_forum","tag":"Roguelike","tag_min_games":3,"tag_min_hours":12.5})"},
      // Defaults given explicitly still go out; compact false is sent as false.
      {{"profile-search", "--compact=false", "--limit", "20", "--tag-min-hours", "0", "--genre="},
       "POST",
       "/api/v1/zlt/profiles/search",
       "",
       R"({"compact":false,"genre":"","limit":20,"response_language":"en","tag_min_hours":0})"},
      {{"profile-search", "--layer1-min", "narrative_appreciation=7, challenge_seeking = 6,,  ", "--layer1-min",
        "narrative_appreciation=7.5"},
       "POST",
       "/api/v1/zlt/profiles/search",
       "",
       R"({"layer1_min":{"challenge_seeking":6,"narrative_appreciation":7.5},"response_language":"en"})"},
      {{"dimension-stats"}, "GET", "/api/v1/zlt/dimensions/stats", "response_language=en", ""},
      {{"dimension-stats", "--source", "steam_review", "--model-tag", "zlt-2606", "--response-language", "zh"},
       "GET",
       "/api/v1/zlt/dimensions/stats",
       "model_tag=zlt-2606&response_language=zh&source=steam_review",
       ""},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    // A single prefix route answers "{}" for whichever path the case hits. The exact path is then
    // checked through the recorded request.
    mock.onPrefix(c.method, "/api/v1/zlt/", [](const RecordedRequest&) { return dataReply("{}"); });
    auto r = run(queryArgs({"-o", "json"}, c.args));
    EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
    expectOnlyRequest({c.method, c.path, c.query, c.body}, c.args[0]);
  }
}

TEST_F(ZltQueryTest, ChecksComeBeforeTheClient) {
  // No profile is configured: every failure here comes before one is resolved, and nothing is sent.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // --limit must lie in [1, 200] and --offset must not be negative, and the limit is checked first
  // when both are wrong. --response-language is case-sensitive, so "EN" fails. An empty user_id is
  // refused, the same as a missing or extra argument. stats and dimension-stats take no positional
  // words. Only the last case passes every check and fails on the missing profile.
  const std::vector<Case> cases = {
      {{"profile-search", "--limit", "0"}, "--limit must be in [1, 200], got 0"},
      {{"profile-search", "--limit", "201"}, "--limit must be in [1, 200], got 201"},
      {{"profile-search", "--offset", "-1"}, "--offset must be >= 0, got -1"},
      {{"profile-search", "--offset", "-1", "--limit", "0"}, "--limit must be in [1, 200], got 0"},
      {{"profile-search", "--layer1-min", "narrative_appreciation=7", "--layer1-min", "a=1"},
       "invalid --layer1-min dimension \"a\" (not one of the 16 Layer-1 dims)"},
      {{"profile-search", "--layer1-min", "sandbox_freedom=10.5"},
       "invalid --layer1-min score for \"sandbox_freedom\": must be in [1, 10], got 10.5"},
      {{"profile-search", "--response-language", "EN"}, "--response-language must be 'zh' or 'en', got: EN"},
      {{"profile-detail", ""}, "user_id must not be empty"},
      {{"profile-detail"}, "accepts 1 arg(s), received 0"},
      {{"profile-detail", "a", "b"}, "accepts 1 arg(s), received 2"},
      {{"stats", "pool"}, "unknown command \"pool\" for \"tovi-cli zlt query stats\""},
      {{"dimension-stats", "x"}, "unknown command \"x\" for \"tovi-cli zlt query dimension-stats\""},
      {{"stats"}, "no profile specified and no profiles configured; use 'tovi-cli profile add' to add one"},
  };
  for (const auto& c : cases) {
    auto r = run(queryArgs({}, c.args));
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: " + c.err + "\n");
  }
  // Checked once after the loop: none of the cases sent a request.
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(ZltQueryTest, ServiceErrorsPassThrough) {
  useTestProfile();
  // A 404 reply whose body carries a "detail" field.
  mock.on("GET", "/api/v1/zlt/profiles/9", Reply{404, R"({"detail":"profile not found"})"});
  auto r = run({"zlt", "query", "profile-detail", "9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The service's status and detail text are shown as "API error (404): …", with nothing on
  // standard output.
  EXPECT_EQ(r.err, "Error: API error (404): profile not found\n");
}

// Reply with an unknown "extra", two influence sources given in reverse alphabetical order, and
// scores that need rounding.
constexpr const char* kStats = R"({"total_profiles": 54012, "distinct_profiles": 41000,
  "count_semantics": "rows vs persons", "extra": true,
  "influence_summary": {"steam_review": {"n": 30000, "avg_score": 0.456}, "pdx_forum": {"n": 12, "avg_score": 2.5}}})";

// One profile whose metadata and layer1 values come in every shape the detail table has to handle:
// objects with some parts missing, bare numbers, null and a string.
constexpr const char* kOneProfile = R"({"total": 1, "profiles": [{"canonical_id": 482, "source_uid": "u-1",
  "model_tag": "zlt-2606", "language": "en", "data_quality": "A", "source_platform": "steam_review",
  "metadata": {"total_playtime_hours": 1234567.5, "games_reviewed": 40,
               "influence_score": {"w": [1, "x", null, true], "v": 1000000}},
  "layer1": {"social_orientation": {"score": 7, "role": "core"},
             "challenge_seeking": {"score": 6.5, "role": "core", "confidence": 0.8},
             "narrative_appreciation": 6.5, "mastery_orientation": null,
             "immersion_seeking": {"score": 7, "confidence": 0.00005},
             "sandbox_freedom": {"role": "edge"}, "expression_drive": "high"}}]})";

// Three search rows: one full row with an unknown field, one without source_uid and with an empty
// language, and one with an empty user_id and model_tag.
constexpr const char* kSearch = R"({"total": 100, "filtered_total": 3, "limit": 20, "profiles": [
  {"user_id": "U1", "source_uid": "s-1", "canonical_id": 482, "display_name": "Ann", "source_platform": "steam_review",
   "model_tag": "zlt-2606", "language": "en", "data_quality": "A", "extra": 1},
  {"user_id": "U2", "model_tag": "m", "language": ""},
  {"user_id": "", "model_tag": "", "language": "zh"}]})";

// Dimension stats with tiers given out of order, a tier literally named "overall", and entries
// missing most of their numbers.
constexpr const char* kDimensions = R"({"total_profiles": 9,
  "overall": {"social_orientation": {"n": 9, "mean": 5.555, "std": 1, "min": 1, "max": 10},
              "challenge_seeking": {"n": 8, "mean": 6.125, "std": 0.5, "min": 2, "max": 9.999}},
  "by_tier": {"S": {"x": {"n": 1, "mean": 1, "std": 0, "min": 1, "max": 1}},
              "overall": {"z": {"n": 4}}, "A": {"y": {"n": 2}, "b": {"n": 3}}}})";

TEST_F(ZltQueryTest, Tables) {
  struct Case {
    std::vector<std::string> args;
    std::string data;
    std::string out;
  };
  // The stats table puts influence rows in sorted source order, with avg_score to two decimals
  // (0.456 prints 0.46), and count_semantics last. Absent summary fields print no rows.
  const std::vector<Case> cases = {
      {{"stats"},
       kStats,
       "Metric                  Value\n"
       "total_profiles          54012\n"
       "distinct_profiles       41000\n"
       "influence.pdx_forum     n=12, avg_score=2.50\n"
       "influence.steam_review  n=30000, avg_score=0.46\n"
       "count_semantics         rows vs persons\n"},
      {{"stats"},
       R"({"total_profiles": 3, "distinct_profiles": 2})",
       "Metric             Value\n"
       "total_profiles     3\n"
       "distinct_profiles  2\n"},
      {{"profile-detail", "u-1"},
       kOneProfile,
       "Field                          Value\n"
       "canonical_id                   482\n"
       "source_uid                     u-1\n"
       "display_name                   -\n"
       "model_tag                      zlt-2606\n"
       "language                       en\n"
       "data_quality                   A\n"
       "source_platform                steam_review\n"
       "total_playtime_hours           1.2345675e+06\n"
       "games_reviewed                 40\n"
       "influence_score                map[v:1e+06 w:[1 x <nil> true]]\n"
       "layer1.challenge_seeking       6.5 (core, conf 0.8)\n"
       "layer1.expression_drive        high\n"
       "layer1.immersion_seeking       7 (-, conf 5e-05)\n"
       "layer1.mastery_orientation     <nil>\n"
       "layer1.narrative_appreciation  6.5\n"
       "layer1.sandbox_freedom         - (edge, conf -)\n"
       "layer1.social_orientation      7 (core, conf -)\n"},
      // An empty metadata object shows its rows; an empty layer1 object shows none.
      {{"profile-detail", "u-1"},
       R"({"profiles": [{"metadata": {}, "layer1": {}, "display_name": ""}], "total": 1})",
       "Field                 Value\n"
       "canonical_id          -\n"
       "source_uid            -\n"
       "display_name          -\n"
       "model_tag             -\n"
       "language              -\n"
       "data_quality          -\n"
       "source_platform       -\n"
       "total_playtime_hours  -\n"
       "games_reviewed        -\n"
       "influence_score       -\n"},
      {{"profile-detail", "u-1"},
       R"({"profiles": [{"canonical_id": 7, "metadata": [1], "layer1": 5}], "total": 1})",
       "Field            Value\n"
       "canonical_id     7\n"
       "source_uid       -\n"
       "display_name     -\n"
       "model_tag        -\n"
       "language         -\n"
       "data_quality     -\n"
       "source_platform  -\n"},
      {{"profile-detail", "u-1"}, R"({"profiles": [], "total": 4})", "Field     Value\nprofiles  (none)\n"},
      {{"profile-detail", "u-1"}, R"({"total": 0})", "Field     Value\nprofiles  (none)\n"},
      {{"profile-detail", "u-1"},
       R"({"total": 2, "profiles": [{"model_tag": "a", "canonical_id": 1, "display_name": "A", "language": "en",
           "data_quality": "S", "source_platform": "pdx_forum"}, {"canonical_id": 2.5}]})",
       "model_tag  canonical_id  display_name  language  quality  source\n"
       "a          1             A             en        S        pdx_forum\n"
       "-          2.5           -             -         -        -\n"},
      {{"profile-search"},
       kSearch,
       "source_uid  canonical_id  display_name  source        model     language  quality\n"
       "s-1         482           Ann           steam_review  zlt-2606  en        A\n"
       "U2          0             -             -             m                   -\n"
       "-           0             -             -                       zh        -\n"},
      {{"profile-search"},
       R"({"profiles": [], "total": 0, "filtered_total": 0})",
       "source_uid  canonical_id  display_name  source  model  language  quality\n"},
      {{"dimension-stats"},
       kDimensions,
       "tier     dimension           n  mean  std   min   max\n"
       "overall  challenge_seeking   8  6.12  0.50  2.00  10.00\n"
       "overall  social_orientation  9  5.55  1.00  1.00  10.00\n"
       "A        b                   3  0.00  0.00  0.00  0.00\n"
       "A        y                   2  0.00  0.00  0.00  0.00\n"
       "S        x                   1  1.00  0.00  1.00  1.00\n"
       "overall  z                   4  0.00  0.00  0.00  0.00\n"},
      {{"dimension-stats"}, R"({"total_profiles": 0, "overall": {}})", "tier  dimension  n  mean  std  min  max\n"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    // Whichever of the two the case's command sends.
    mock.onPrefix("GET", "/api/v1/zlt/", [&c](const RecordedRequest&) { return dataReply(c.data); }).optional();
    mock.onPrefix("POST", "/api/v1/zlt/", [&c](const RecordedRequest&) { return dataReply(c.data); }).optional();
    auto r = run(queryArgs({}, c.args));
    EXPECT_EQ(r.status, 0) << c.data << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out) << c.data;
  }
}

TEST_F(ZltQueryTest, JSONShowsTheDeclaredFields) {
  struct Case {
    std::vector<std::string> args;
    std::string data;
    std::string out;
  };
  // JSON keeps declared fields only, in declared order, and leaves out empty optional ones such as
  // an empty count_semantics or influence_summary. Maps such as influence_summary and by_tier come
  // out sorted.
  const std::vector<Case> cases = {
      {{"stats"},
       kStats,
       "{\n"
       "  \"total_profiles\": 54012,\n"
       "  \"distinct_profiles\": 41000,\n"
       "  \"count_semantics\": \"rows vs persons\",\n"
       "  \"influence_summary\": {\n"
       "    \"pdx_forum\": {\n"
       "      \"n\": 12,\n"
       "      \"avg_score\": 2.5\n"
       "    },\n"
       "    \"steam_review\": {\n"
       "      \"n\": 30000,\n"
       "      \"avg_score\": 0.456\n"
       "    }\n"
       "  }\n"
       "}\n"},
      {{"stats"},
       R"({"total_profiles": 3, "distinct_profiles": 2, "count_semantics": "", "influence_summary": {}})",
       "{\n  \"total_profiles\": 3,\n  \"distinct_profiles\": 2\n}\n"},
      // Profiles keep every member, with sorted keys.
      {{"profile-detail", "u-1"},
       R"({"profiles": [{"z": 1e2, "a": {"y": "<b>", "b": null}}, null], "total": 2, "extra": 1})",
       "{\n"
       "  \"profiles\": [\n"
       "    {\n"
       "      \"a\": {\n"
       "        \"b\": null,\n"
       "        \"y\": \"\\u003cb\\u003e\"\n"
       "      },\n"
       "      \"z\": 100\n"
       "    },\n"
       "    null\n"
       "  ],\n"
       "  \"total\": 2\n"
       "}\n"},
      {{"profile-detail", "u-1"}, R"({"profiles": [], "total": 0})", "{\n  \"profiles\": [],\n  \"total\": 0\n}\n"},
      {{"profile-detail", "u-1"}, R"({})", "{\n  \"profiles\": null,\n  \"total\": 0\n}\n"},
      {{"profile-search"},
       R"({"profiles": [{"user_id": "U1", "_steamid": "765", "model_tag": "m", "language": "en", "junk": 1,
           "layer1": {"b": 1, "a": 2}, "canonical_id": 0, "genre": ""}], "total": 1, "filtered_total": 1, "offset": 0})",
       "{\n"
       "  \"profiles\": [\n"
       "    {\n"
       "      \"user_id\": \"U1\",\n"
       "      \"_steamid\": \"765\",\n"
       "      \"model_tag\": \"m\",\n"
       "      \"language\": \"en\",\n"
       "      \"layer1\": {\n"
       "        \"b\": 1,\n"
       "        \"a\": 2\n"
       "      }\n"
       "    }\n"
       "  ],\n"
       "  \"total\": 1,\n"
       "  \"filtered_total\": 1\n"
       "}\n"},
      {{"dimension-stats"},
       R"({"total_profiles": 1, "by_tier": {"S": null, "A": {"x": {"n": 1, "mean": 0.5}}}})",
       "{\n"
       "  \"total_profiles\": 1,\n"
       "  \"overall\": null,\n"
       "  \"by_tier\": {\n"
       "    \"A\": {\n"
       "      \"x\": {\n"
       "        \"n\": 1,\n"
       "        \"mean\": 0.5,\n"
       "        \"std\": 0,\n"
       "        \"min\": 0,\n"
       "        \"max\": 0\n"
       "      }\n"
       "    },\n"
       "    \"S\": null\n"
       "  }\n"
       "}\n"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    // Whichever of the two the case's command sends.
    mock.onPrefix("GET", "/api/v1/zlt/", [&c](const RecordedRequest&) { return dataReply(c.data); }).optional();
    mock.onPrefix("POST", "/api/v1/zlt/", [&c](const RecordedRequest&) { return dataReply(c.data); }).optional();
    auto r = run(queryArgs({"-o", "json"}, c.args));
    EXPECT_EQ(r.status, 0) << c.data << r.err;
    EXPECT_EQ(r.out, c.out) << c.data;
  }
}

}  // namespace
}  // namespace tovi::testing
